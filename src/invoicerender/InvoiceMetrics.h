#pragma once
#include "invoicerender/InvoiceLineItem.h"
#include <memory>
#include <vector>

namespace tessary {

// One page of an invoice's table: its lines and the column widths that every page shares.
// A width of 0 or less hides its column.
class InvoiceMetrics {
public:
    std::vector<std::shared_ptr<InvoiceLineItem>> items;
    int64_t descriptionWidth = 0;
    int64_t startDateWidth = 0;
    int64_t endDateWidth = 0;
    int64_t dateWidth = 0;
    int64_t hoursWidth = 0;
    int64_t costWidth = 0;
    int64_t taxWidth = 0;
};

} // namespace tessary
