#pragma once
#include "invoicerender/InvoiceLineItem.h"
#include "platform/Decimal.h"
#include <functional>
#include <memory>
#include <vector>

namespace tessary {

class Client;
class InvoiceTemplate;
class Job;
class JobItem;
class JobItemSection;

// The captions of an invoice's table as its template gives them.
struct InvoiceCaptions {
    QString description; // the job's title with section headings, else the template's caption
    QString singleDate;
    QString startDate;
    QString endDate;
    QString hours;
    QString cost;
    QString tax;
    QString subTotal;
    QString totalBeforeTax;
    QString total;

    static InvoiceCaptions of(const InvoiceTemplate& invoiceTemplate, const Job& job);
};

// Turns a job into the lines of its invoice: the header, section headings, the included items
// with their notes, subtotals, the total and the taxes, every text in the client's formats.
class InvoiceLineBuilder {
public:
    using FinishedLine = std::function<void(const InvoiceLineItem&)>;

    InvoiceLineBuilder(const InvoiceTemplate& invoiceTemplate, const Client& client, InvoiceCaptions captions);

    // finished hears of every line but notes as soon as its texts are set.
    std::vector<std::shared_ptr<InvoiceLineItem>> build(const Job& job, const FinishedLine& finished = {});

private:
    std::shared_ptr<InvoiceLineItem> append(InvoiceLineType type, QString description);
    void finish(const std::shared_ptr<InvoiceLineItem>& line);
    void appendItem(const JobItem& item);
    QString hoursText(const JobItem& item) const;
    QString lineTaxText(const JobItem& item, const Decimal& amount) const;
    void appendSubTotal(const JobItemSection& section);
    void appendTotals(const Job& job);

    const Client& m_client;
    InvoiceCaptions m_captions;
    bool m_showStartDate;
    bool m_showEndDate;
    bool m_showHours;
    bool m_showCost;
    bool m_showPerLineTax;
    bool m_showNotes;
    bool m_showHoursTotal;
    std::vector<std::shared_ptr<InvoiceLineItem>> m_lines;
    FinishedLine m_finished;
};

} // namespace tessary
