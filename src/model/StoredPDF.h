#pragma once
#include "model/BaseObject.h"
#include <optional>

namespace tessary {

// The record of an invoice's PDF file in the data folder's "invoices" folder, named by
// pdfUUID, and the document most recently built for it in this run.
class StoredPDF : public BaseObject {
public:
    struct F : BaseObject::F {
        enum : int { pdfUUID = BaseObject::F::count, type_data, state_data, count };
    };
    static const db::ClassSchema& schema();
    // A kept document that invalidate() leaves alone.
    static constexpr int64_t keptType = 1;

    StoredPDF();
    explicit StoredPDF(db::LoadTag tag);

    QString pdfUUID() const { return getString(F::pdfUUID); }
    void setPdfUUID(const QString& uuid) { setString(F::pdfUUID, uuid); }
    int64_t type() const { return getInt(F::type_data); }
    void setType(int64_t type) { setInt(F::type_data, type); }
    int64_t state() const { return getInt(F::state_data); }
    void setState(int64_t state) { setInt(F::state_data, state); }

    // The bytes of the document held in memory; none until one is built in this run.
    const std::optional<QByteArray>& pdf() const { return m_pdf; }
    void setPdf(std::optional<QByteArray> pdf) { m_pdf = std::move(pdf); }

    // The invoices folder, created when missing; none when it is not a real folder of its own.
    static std::optional<QString> invoicesDirectory();
    // The record's file; none without the folder or when pdfUUID is not a canonical UUID.
    std::optional<QString> fileURL() const;

    // Writes the held document in full to the record's file (private, replaced atomically);
    // false when there is no document or it could not be written.
    bool write() const;
    // Unless the record is kept: deletes the file (once the write commits), forgets the document
    // and renames the record.
    void invalidate();
    // Builds anew: the document is written in full under a new name before the old file goes, so
    // a failed write changes nothing and keeps the document already issued. A kept record keeps its
    // name. Changes pdfUUID, so it runs inside the caller's write.
    bool replaceDocument(const QByteArray& document);
    // Removes the record's file once the write commits; never anything outside the invoices folder.
    void deleteFile() const;

private:
    bool writeFile(const QString& uuid, const QByteArray& document) const;
    void setDocumentInWrite(std::optional<QByteArray> document);

    std::optional<QByteArray> m_pdf;
};

} // namespace tessary
