#pragma once
#include <cstdint>

namespace tessary {

// What an invoice does to the source data it was made from; stored per client as its code.
enum class InvoicedJobItemsBehavior : int64_t {
    deleteInvoicedJobItems = 0,
    deleteInvoicedTimingItems = 1,
    keepInvoicedJobItems = 2
};

// Every code but 1 and 2 reads as deleting the invoiced items.
constexpr InvoicedJobItemsBehavior invoicedJobItemsBehaviorFromCode(int64_t code)
{
    if (code == static_cast<int64_t>(InvoicedJobItemsBehavior::deleteInvoicedTimingItems)
        || code == static_cast<int64_t>(InvoicedJobItemsBehavior::keepInvoicedJobItems))
        return static_cast<InvoicedJobItemsBehavior>(code);
    return InvoicedJobItemsBehavior::deleteInvoicedJobItems;
}

} // namespace tessary
