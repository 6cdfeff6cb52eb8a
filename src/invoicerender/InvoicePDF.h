#pragma once
#include <QByteArray>
#include <memory>

class QPdfDocument;

namespace tessary {

// An invoice PDF in memory: its bytes and the document read from them.
class InvoicePDF {
public:
    // None when the bytes are no readable PDF.
    static std::shared_ptr<InvoicePDF> fromBytes(const QByteArray& bytes);
    // None when the file is missing or no readable PDF.
    static std::shared_ptr<InvoicePDF> fromFile(const QString& path);

    const QByteArray& bytes() const { return m_bytes; }
    const std::shared_ptr<QPdfDocument>& document() const { return m_document; }
    int pageCount() const;

private:
    QByteArray m_bytes;
    std::shared_ptr<QPdfDocument> m_document;
};

} // namespace tessary
