/*
 * Turns a tile's type into a small binary property list and back, refusing whatever does not have
 * that form.
 */
#include "templateeditor/InvoiceItemDragPayload.h"
#include "platform/PropertyList.h"
#include <QMimeData>

namespace tessary {

namespace {
// One array of one integer; a little room for a foreign writer's form of the same.
constexpr PropertyList::Limits payloadLimits{2, 16};
} // namespace

QByteArray InvoiceItemDragPayload::encode(InvoiceLayoutItemType type)
{
    return PropertyList(PropertyList::Array{PropertyList(static_cast<qint64>(type))}).toBinary();
}

std::optional<InvoiceLayoutItemType> InvoiceItemDragPayload::read(const QByteArray& bytes)
{
    // Checked before parsing, so 1025 bytes or more never reach the property list reader.
    if (bytes.isEmpty() || bytes.size() > maxPayloadBytes)
        return std::nullopt;
    const auto list = PropertyList::read(bytes, payloadLimits);
    const PropertyList::Array* array = list ? list->array() : nullptr;
    if (!array || array->empty())
        return std::nullopt;
    // Entries after the first are ignored.
    const auto code = array->front().integer();
    return code ? invoiceLayoutItemType(*code) : std::nullopt;
}

std::optional<InvoiceLayoutItemType> InvoiceItemDragPayload::read(const QMimeData& mime, bool fromThisProcess)
{
    // The origin is tested first, so a drag from elsewhere is refused before its data is asked
    // for.
    if (!fromThisProcess || !mime.hasFormat(QString(dragType)))
        return std::nullopt;
    return read(mime.data(QString(dragType)));
}

} // namespace tessary
