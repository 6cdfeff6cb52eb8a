/*
 * Offers a tile's type in two formats, the private payload and plain text, and builds either one
 * when it is requested.
 */
#include "templateeditor/InvoiceItemMimeData.h"
#include "templateeditor/InvoiceItemDragPayload.h"

namespace tessary {

QStringList InvoiceItemMimeData::formats() const
{
    return {QString(InvoiceItemDragPayload::dragType), QString(InvoiceItemDragPayload::textType)};
}

bool InvoiceItemMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant InvoiceItemMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType == InvoiceItemDragPayload::dragType)
        return InvoiceItemDragPayload::encode(m_type);
    if (mimeType == InvoiceItemDragPayload::textType) {
        const QString text = defaultText(m_type);
        // A request for bytes gets UTF-8, and a request for another type gets the string itself.
        if (type.id() == QMetaType::QByteArray)
            return text.toUtf8();
        return text;
    }
    return {};
}

} // namespace tessary
