#pragma once
#include "model/InvoiceLayoutItemType.h"
#include <QByteArray>
#include <QLatin1StringView>
#include <optional>

class QMimeData;

namespace tessary {

// What a layout-item tile carries: under its own type a binary property list, an array holding
// the tile's type; as plain text the type's default text.
class InvoiceItemDragPayload {
public:
    static constexpr QLatin1StringView dragType{"com.corvane.invoiceItemDragType"};
    static constexpr QLatin1StringView textType{"text/plain"};
    // Payloads larger than this are no tile's.
    static constexpr qsizetype maxPayloadBytes = 1024;

    static QByteArray encode(InvoiceLayoutItemType type);
    // The type a tile's payload names: an array whose first entry is an integer 0 to 16. None for
    // anything else, and for any drag that did not start in this process.
    static std::optional<InvoiceLayoutItemType> read(const QByteArray& bytes);
    static std::optional<InvoiceLayoutItemType> read(const QMimeData& mime, bool fromThisProcess);
};

} // namespace tessary
