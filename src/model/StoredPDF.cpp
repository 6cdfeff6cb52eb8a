#include "model/StoredPDF.h"
#include "model/ModelSchema.h"
#include "platform/DataFolder.h"
#include "platform/Uuid.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
                                        F::count, [] { return std::make_shared<StoredPDF>(db::LoadTag{}); });
    return schema;
}

StoredPDF::StoredPDF() : BaseObject(schema())
{
    setPdfUUID(newUuidString());
}

StoredPDF::StoredPDF(db::LoadTag tag) : BaseObject(schema(), tag) {}

std::optional<QString> StoredPDF::invoicesDirectory()
{
    const QString folder = DataFolder::path() + u'/' + invoicesFolderName;
    // A link could lead writes and removals out of the data folder.
    if (QFileInfo(folder).isSymLink())
        return std::nullopt;
    DataFolder::ensurePrivateFolder(folder);
    return folder;
}

std::optional<QString> StoredPDF::fileURL() const
{
    return filePath(pdfUUID());
}

bool StoredPDF::writeFile(const QString& uuid, const QByteArray& document)
{
    const auto path = filePath(uuid);
    // QSaveFile would write through a link to wherever it points.
    if (!path || QFileInfo(*path).isSymLink())
        return false;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(document) != document.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void StoredPDF::removeFile(const QString& uuid)
{
    // Removing a link removes the link, never what it points to.
    if (const auto path = filePath(uuid))
        QFile::remove(*path);
}

bool StoredPDF::write() const
{
    return m_pdf && writeFile(pdfUUID(), *m_pdf);
}

void StoredPDF::invalidate()
{
    if (type() == keptType)
        return;
    deleteFile();
    m_pdf.reset();
    setPdfUUID(newUuidString());
}

bool StoredPDF::replaceDocument(const QByteArray& document)
{
    if (type() == keptType) {
        if (!writeFile(pdfUUID(), document))
            return false;
    } else {
        const QString fresh = newUuidString();
        if (!writeFile(fresh, document))
            return false;
        deleteFile();
        setPdfUUID(fresh);
    }
    m_pdf = document;
    return true;
}

void StoredPDF::deleteFile() const
{
    removeFile(pdfUUID());
}

} // namespace tessary
