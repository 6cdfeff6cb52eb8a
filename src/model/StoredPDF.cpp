/*
 * Keeps an invoice's PDF on disk under the record's UUID and its bytes in m_pdf. File paths come
 * from filePath, which checks the name before it asks for the folder, and StoredFiles makes the
 * file changes follow an open write. m_pdf is a plain member and no schema field, so
 * setDocumentInWrite puts it back itself when a write is cancelled.
 */
#include "model/StoredPDF.h"
#include "model/ModelSchema.h"
#include "model/StoredFiles.h"
#include "platform/db/Database.h"
#include "platform/Uuid.h"

namespace tessary {

namespace {
const bool registered = ModelSchema::registerClass(&StoredPDF::schema);

const QString invoicesFolderName = QStringLiteral("invoices");

// The file a name stands for; none for anything but a canonical UUID, so no stored text can
// point outside the folder.
std::optional<QString> filePath(const QString& uuid)
{
    if (!isCanonicalUuid(uuid))
        return std::nullopt;
    const auto folder = StoredPDF::invoicesDirectory();
    if (!folder)
        return std::nullopt;
    return *folder + u'/' + uuid + QStringLiteral(".pdf");
}
} // namespace

const db::ClassSchema& StoredPDF::schema()
{
    using db::FieldType;
    static const db::ClassSchema& schema = *new db::ClassSchema("StoredPDF",
                                        BaseObject::fields()
                                            + std::vector<db::FieldSpec>{{"pdfUUID", FieldType::String},
                                                                         {"type_data", FieldType::Int},
                                                                         {"state_data", FieldType::Int}},
                                        F::count, [] { return db::makeLoaded<StoredPDF>(); });
    return schema;
}

StoredPDF::StoredPDF() : BaseObject(schema())
{
    setPdfUUID(newUuidString());
}

StoredPDF::StoredPDF(db::LoadTag tag) : BaseObject(schema(), tag) {}

std::optional<QString> StoredPDF::invoicesDirectory()
{
    return StoredFiles::folder(invoicesFolderName);
}

std::optional<QString> StoredPDF::fileURL() const
{
    return filePath(pdfUUID());
}

// The name is a parameter because replaceDocument writes under a UUID the record does not carry
// yet.
bool StoredPDF::writeFile(const QString& uuid, const QByteArray& document) const
{
    const auto path = filePath(uuid);
    return path && StoredFiles::write(database(), *path, document);
}

bool StoredPDF::write() const
{
    return m_pdf && writeFile(pdfUUID(), *m_pdf);
}

void StoredPDF::setDocumentInWrite(std::optional<QByteArray> document)
{
    db::Database* owner = database();
    if (owner && owner->isInWriteTransaction()) {
        // A cancelled write brings the document back with the name.
        owner->whenWriteEnds([weak = weak_from_this(), previous = m_pdf](bool committed) {
            // The record is held weakly, so the pending callback neither keeps it alive nor
            // touches one already destroyed.
            if (const auto self = std::static_pointer_cast<StoredPDF>(weak.lock()); self && !committed)
                self->m_pdf = previous;
        });
    }
    m_pdf = std::move(document);
}

void StoredPDF::invalidate()
{
    if (type() == keptType)
        return;
    // Comes before the new UUID is set, because deleteFile finds the file by the current one.
    deleteFile();
    setDocumentInWrite(std::nullopt);
    setPdfUUID(newUuidString());
}

bool StoredPDF::replaceDocument(const QByteArray& document)
{
    if (type() == keptType) {
        if (!writeFile(pdfUUID(), document))
            return false;
    } else {
        // With the record at A and a fresh name B, B.pdf is written, A.pdf is given up and the
        // record then names B. If the surrounding write is cancelled, B.pdf goes and A.pdf stays.
        const QString fresh = newUuidString();
        if (!writeFile(fresh, document))
            return false;
        deleteFile();
        setPdfUUID(fresh);
    }
    // Set only after the file was written, so a failure also leaves the held document as it was.
    setDocumentInWrite(document);
    return true;
}

void StoredPDF::deleteFile() const
{
    if (const auto path = filePath(pdfUUID()))
        StoredFiles::remove(database(), *path);
}

} // namespace tessary
