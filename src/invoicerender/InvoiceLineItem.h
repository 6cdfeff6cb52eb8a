#pragma once
#include <QString>
#include <cstdint>

namespace tessary {

enum class InvoiceLineType : int { header = 0, jobItem = 1, section = 2, note = 3, subTotal = 4, tax = 5, total = 6 };

// One line of an invoice's table with its finished texts. Shared by reference between the run's
// list and the page that holds it, so the height set while placing shows through both.
class InvoiceLineItem {
public:
    InvoiceLineType type = InvoiceLineType::jobItem;
    QString description;
    QString date;
    QString startDate;
    QString endDate;
    QString hours;
    QString cost;
    QString tax;
    int64_t height = 0;
};

} // namespace tessary
