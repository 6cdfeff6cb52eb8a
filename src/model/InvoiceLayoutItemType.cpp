/*
 * Maps the layout item types to their display names and default texts through one table indexed by
 * the enum value. Codes from outside have to pass invoiceLayoutItemType first, because the table
 * lookup itself does not check its index.
 */
#include "model/InvoiceLayoutItemType.h"
#include <array>

namespace tessary {

namespace {
struct ItemText {
    const char* displayName;
    const char* defaultText;
};
// Row order is the enum order: code 2 is customText and reads the third row, "Text". A new type
// needs its row at the same position and a larger array size.
constexpr std::array<ItemText, 17> itemTexts{{
    {"Total Cost", "<#Total Cost#>"},
    {"Total Hours", "<#Total Hours#>"},
    {"Text", "Double click to edit"},
    {"Profile Logo", "<#Profile Logo#>"},
    {"Profile Address", "<#Profile Address#>"},
    {"Profile Name", "<#Profile Name#>"},
    {"Client Address", "<#Client Address#>"},
    {"Client Name", "<#Client Name#>"},
    {"Shape", ""},
    {"Invoice Date", "<#Invoice Date#>"},
    {"Invoice Number", "<#Invoice Number#>"},
    {"PO Number", "<#PO Number#>"},
    {"Due Date", "<#Due Date#>"},
    {"Image", ""},
    {"Page Number", "<#Page Number#>"},
    {"Total Pages", "<#Total Pages#>"},
    {"Line Items", "<#Line Items#>"},
}};

const ItemText& textsOf(InvoiceLayoutItemType type)
{
    return itemTexts[static_cast<size_t>(type)];
}
} // namespace

std::optional<InvoiceLayoutItemType> invoiceLayoutItemType(int64_t code)
{
    // The table size is the upper bound, so 16 is accepted and 17 gives none.
    if (code < 0 || code >= static_cast<int64_t>(itemTexts.size()))
        return std::nullopt;
    return static_cast<InvoiceLayoutItemType>(code);
}

QString displayName(InvoiceLayoutItemType type)
{
    return QString::fromUtf8(textsOf(type).displayName);
}

QString defaultText(InvoiceLayoutItemType type)
{
    return QString::fromUtf8(textsOf(type).defaultText);
}

} // namespace tessary
