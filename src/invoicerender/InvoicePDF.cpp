#include "invoicerender/InvoicePDF.h"
#include <QBuffer>
#include <QFile>
#include <QPdfDocument>

namespace tessary {

std::shared_ptr<InvoicePDF> InvoicePDF::fromBytes(const QByteArray& bytes)
{
    auto document = std::make_shared<QPdfDocument>();
    // The buffer is the document's child, so it lives exactly as long as the document reads it.
    auto* buffer = new QBuffer(document.get());
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    document->load(buffer);
    if (document->status() != QPdfDocument::Status::Ready || document->pageCount() < 1)
        return nullptr;
    auto pdf = std::make_shared<InvoicePDF>();
    pdf->m_bytes = bytes;
    pdf->m_document = std::move(document);
    return pdf;
}

std::shared_ptr<InvoicePDF> InvoicePDF::fromFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    return fromBytes(file.readAll());
}

int InvoicePDF::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

} // namespace tessary
