/*
 * Builds the lines of an invoice as ready-made text: a header, the items by section with their
 * notes and subtotals, then the total, the taxes and the total after them. A line is added by
 * append, filled in, and then reported through finish, so the callback sees it complete. Lines not
 * passed to finish are in the result but unknown to the callback. The list and the callback are
 * members that build resets, so one builder can run again, but not from inside its own callback.
 */
#include "invoicerender/InvoiceLineBuilder.h"
#include "invoicerender/NumberText.h"
#include "model/BaseObject.h"
#include "model/Client.h"
#include "model/InvoiceTemplate.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"

namespace tessary {

namespace {
// Halves go to the even cent: 0.125 becomes 0.12 and 0.135 becomes 0.14.
Decimal cents(const Decimal& amount)
{
    return amount.rounded(2, Decimal::RoundingMode::Bankers);
}

// Rounded to cents at once, so amounts added up later are the ones printed: 19 percent of 10.55 is
// 2.0045 and counts as 2.00.
Decimal share(const Decimal& base, const Decimal& percent)
{
    return cents(base * (percent / Decimal(100)));
}

// Only the second and third tax can build on the ones before; the first has none before it.
bool isCumulative(const Client& client, int tax)
{
    return (tax == 2 && client.tax2isCumulative()) || (tax == 3 && client.tax3isCumulative());
}

bool hasItems(const JobItemSection& section)
{
    return section.jobItems().count() > 0;
}
} // namespace

InvoiceCaptions InvoiceCaptions::of(const InvoiceTemplate& t, const Job& job)
{
    // With section headings on, the job's title takes the place of the description column's
    // caption.
    return {t.showSectionHeadings() ? job.title() : t.columnTranslationDescription(),
            t.columnTranslationSingleDate(),
            t.columnTranslationStartDate(),
            t.columnTranslationEndDate(),
            t.columnTranslationHours(),
            t.columnTranslationCost(),
            t.columnTranslationTax(),
            t.translationSubTotal(),
            t.translationTotalBeforeTax(),
            t.translationTotal()};
}

InvoiceLineBuilder::InvoiceLineBuilder(const InvoiceTemplate& t, const Client& client, InvoiceCaptions captions)
    : m_client(client), m_captions(std::move(captions)), m_showStartDate(t.showStartDate()),
      m_showEndDate(t.showEndDate()), m_showHours(t.showHoursColumn()), m_showCost(t.showCostColumn()),
      m_showPerLineTax(t.showPerLineTax()), m_showNotes(t.showNotes()), m_showHoursTotal(t.showHoursTotal())
{
}

// The returned pointer shares the line already in the list, so fields set on it afterwards reach
// the result. The order of the calls is the order of the lines.
std::shared_ptr<InvoiceLineItem> InvoiceLineBuilder::append(InvoiceLineType type, QString description)
{
    auto line = std::make_shared<InvoiceLineItem>();
    line->type = type;
    line->description = std::move(description);
    m_lines.push_back(line);
    return line;
}

void InvoiceLineBuilder::finish(const std::shared_ptr<InvoiceLineItem>& line)
{
    if (m_finished)
        m_finished(*line);
}

std::vector<std::shared_ptr<InvoiceLineItem>> InvoiceLineBuilder::build(const Job& job, const FinishedLine& finished)
{
    m_lines.clear();
    m_finished = finished;

    auto header = append(InvoiceLineType::header, m_captions.description);
    header->date = m_captions.singleDate;
    header->startDate = m_captions.startDate;
    header->endDate = m_captions.endDate;
    header->hours = m_captions.hours;
    header->cost = m_captions.cost;
    header->tax = m_captions.tax;
    finish(header);

    // Dead sections are dropped before counting, because both the index and the count below decide
    // which headings and subtotals appear.
    std::vector<std::shared_ptr<JobItemSection>> sections;
    for (const auto& section : job.sections())
        if (BaseObject::isAlive(section))
            sections.push_back(section);
    const size_t sectionCount = sections.size();
    // True for a job without sections, too. It looks at jobItems, not at the includedJobItems
    // listed below.
    const bool firstHasItems = sections.empty() || hasItems(*sections.front());

    for (size_t i = 0; i < sectionCount; ++i) {
        const JobItemSection& section = *sections[i];
        // With an empty first section followed by Design and Build, the header line takes the
        // title Design, Build gets a section line of its own, and only these two get subtotals.
        // The first section's title is never shown, whether it has items or not.
        if (i == 1 && !firstHasItems) {
            // The header was measured with its caption; the title only takes its place.
            header->description = section.title();
        } else if (i > 0) {
            finish(append(InvoiceLineType::section, section.title()));
        }
        for (const auto& item : section.includedJobItems())
            appendItem(*item);
        // A single section gets no subtotal, as it would only repeat the total.
        if (sectionCount >= 2 && (i != 0 || firstHasItems))
            appendSubTotal(section);
    }
    appendTotals(job);
    // The callback may hold references to the caller's locals, as the one from InvoiceLayout does,
    // so it is not kept beyond the run.
    m_finished = {};
    return std::move(m_lines);
}

QString InvoiceLineBuilder::hoursText(const JobItem& item) const
{
    // An item without a task type is treated as timed and shows its rounded duration. Fixed costs
    // and deductions leave the hours empty.
    switch (item.taskType().value_or(JobItemTaskType::timed)) {
    case JobItemTaskType::fixedDeduction:
    case JobItemTaskType::fixedCost:
        return {};
    case JobItemTaskType::quantity: {
        QString text = numberText(item.quantity());
        if (!item.unitName().isEmpty())
            text += QLatin1Char(' ') + item.unitName();
        return text;
    }
    case JobItemTaskType::mileage:
        return numberText(item.mileageDistance()) + (item.mileageUnit() ? QStringLiteral(" km") : QStringLiteral(" mi"));
    case JobItemTaskType::timed:
        break;
    }
    return m_client.timeString(item.roundedDuration(item.duration()));
}

QString InvoiceLineBuilder::lineTaxText(const JobItem& item, const Decimal& amount) const
{
    Decimal tax;
    if (item.taxable()) {
        for (int k = 1; k <= 3; ++k) {
            if (!m_client.taxUsed(k))
                continue;
            // The tax so far joins the base only for a cumulative tax. On 100.00 with a first tax
            // of 10 percent and a cumulative second of 5, the second is 5 percent of 110.00, so
            // the column shows 15.50; without cumulation it shows 15.00.
            const Decimal base = isCumulative(m_client, k) ? amount + tax : amount;
            tax += share(base, m_client.taxRate(k));
        }
    }
    // An item that is not taxable still gets a currency text here, not an empty one.
    return m_client.currencyString(tax);
}

void InvoiceLineBuilder::appendItem(const JobItem& item)
{
    auto line = append(InvoiceLineType::jobItem, item.title().trimmed());
    if (m_showHours)
        line->hours = hoursText(item);
    // With just one of the two date switches on, the line uses the single date field; with both on
    // it fills the separate ones, and with none it shows no date.
    if (m_showStartDate != m_showEndDate) {
        line->date = m_client.dateString(item.startDate());
    } else {
        if (m_showStartDate)
            line->startDate = m_client.dateString(item.startDate());
        if (m_showEndDate)
            line->endDate = m_client.dateString(item.endDate());
    }
    // The cost is worked out once for both columns, and not at all when neither is shown.
    if (m_showCost || m_showPerLineTax) {
        const Decimal amount = item.cost(0.0, std::nullopt);
        if (m_showCost)
            line->cost = m_client.currencyString(amount);
        if (m_showPerLineTax)
            line->tax = lineTaxText(item, amount);
    }
    finish(line);
    // A note of nothing but blanks is left out, while any other keeps its blanks as typed. It is
    // added without finish, so its text never takes part in measuring the columns.
    if (m_showNotes && !item.note().trimmed().isEmpty())
        append(InvoiceLineType::note, item.note());
}

void InvoiceLineBuilder::appendSubTotal(const JobItemSection& section)
{
    auto line = append(InvoiceLineType::subTotal, QString());
    if (m_showHoursTotal)
        line->hours = m_client.timeString(section.roundedDuration());
    line->cost = m_client.currencyString(section.total(0.0));
    finish(line);
}

void InvoiceLineBuilder::appendTotals(const Job& job)
{
    const bool taxes = m_client.hasTaxes();
    const Decimal subtotal = job.subtotal(0.0);
    // Without taxes this is the only total and carries the final caption; with taxes it is the
    // amount before them, and the final total follows below.
    auto total = append(InvoiceLineType::total, taxes ? m_captions.totalBeforeTax : m_captions.total);
    if (m_showHoursTotal)
        total->hours = m_client.timeString(job.roundedDuration());
    total->cost = m_client.currencyString(subtotal);
    finish(total);
    if (!taxes)
        return;

    const Decimal taxableBase = job.taxableSubtotal();
    // Starts at the subtotal and takes in each tax after rounding, so the tax lines add up exactly
    // to the difference between the two totals.
    Decimal running = subtotal;
    for (int k = 1; k <= 3; ++k) {
        if (!m_client.taxUsed(k))
            continue;
        // With 200.00 as both subtotal and taxable base, a first tax of 10 percent is 20.00. A
        // cumulative second of 5 percent is then taken from 220.00 and gives 11.00, for a final
        // 231.00; otherwise it is 10.00 and the final total 230.00.
        const Decimal amount = share(isCumulative(m_client, k) ? running : taxableBase, m_client.taxRate(k));
        running += amount;
        auto line = append(InvoiceLineType::tax, m_client.taxName(k));
        line->cost = m_client.currencyString(amount);
        finish(line);
    }
    auto finalTotal = append(InvoiceLineType::total, m_captions.total);
    finalTotal->cost = m_client.currencyString(running);
    finish(finalTotal);
}

} // namespace tessary
