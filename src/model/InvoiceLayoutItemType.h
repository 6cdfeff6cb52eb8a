#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace tessary {

// The kinds of layout item that the template editor offers; each makes one element.
enum class InvoiceLayoutItemType : int64_t {
    totalCost = 0,
    totalHours = 1,
    customText = 2,
    profileLogo = 3,
    profileAddress = 4,
    profileName = 5,
    clientAddress = 6,
    clientName = 7,
    shape = 8,
    invoiceDate = 9,
    invoiceNumber = 10,
    poNumber = 11,
    paymentDueDate = 12,
    customImage = 13,
    invoicePageNumber = 14,
    totalPages = 15,
    tasksPlaceholder = 16,
};

// None for a code outside 0 to 16.
std::optional<InvoiceLayoutItemType> invoiceLayoutItemType(int64_t code);
QString displayName(InvoiceLayoutItemType type);
QString defaultText(InvoiceLayoutItemType type);

} // namespace tessary
