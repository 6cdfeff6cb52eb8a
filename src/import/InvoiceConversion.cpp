#include "import/InvoiceConversion.h"
#include "import/JobConversion.h"
#include "import/KeyedArchive.h"
#include "import/NumberFromText.h"
#include "import/PreviousRecord.h"
#include "import/RecordOrder.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include <algorithm>
#include <map>

namespace tessary::import {

namespace {

template <class T> std::optional<T> entry(const ArchivedDictionary& line, const char* key)
{
    const auto found = line.find(QString::fromLatin1(key));
    if (found == line.end())
        return std::nullopt;
    if (const T* value = found->second.template get<T>())
        return *value;
    return std::nullopt;
}

// The line's amount: a decimal, or a plain number the old archive kept for it.
Decimal costOf(const ArchivedDictionary& line)
{
    if (const std::optional<Decimal> cost = entry<Decimal>(line, "cost"))
        return *cost;
    if (const std::optional<int64_t> whole = entry<int64_t>(line, "cost"))
        return Decimal(*whole);
    if (const std::optional<double> real = entry<double>(line, "cost"))
        return Decimal::fromDouble(*real);
    return Decimal(0);
}

// The count before the first space and the unit text after it.
struct CountAndUnit {
    std::optional<int64_t> count;
    std::optional<QString> unit;
};

CountAndUnit splitCount(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    const qsizetype space = text.indexOf(QLatin1Char(' '), start);
    const QString word = text.mid(start, space < 0 ? -1 : space - start);
    CountAndUnit result;
    if (!word.isEmpty())
        result.count = numberFromText(word);
    if (space >= 0 && space + 1 < text.size())
        result.unit = text.mid(space + 1);
    return result;
}

bool linesNameSeveralJobs(const ArchivedArray& lines)
{
    std::optional<QString> first;
    for (const ArchivedValue& line : lines) {
        const ArchivedDictionary* entries = line.dictionary();
        const std::optional<QString> name = entries ? entry<QString>(*entries, "jobName") : std::nullopt;
        if (!name)
            continue;
        if (!first)
            first = name;
        else if (*first != *name)
            return true;
    }
    return false;
}

} // namespace

void InvoiceConversion::importChildren(const PreviousRecord& container, Job& folder)
{
    std::optional<Records> invoices = container.set(QStringLiteral("invoices"));
    const std::optional<Records> folders = container.set(QStringLiteral("invoiceFolders"));
    if (!invoices || !folders)
        return;
    invoices->insert(invoices->end(), folders->begin(), folders->end());
    for (const PreviousRecord* child : orderedByInteger(std::move(*invoices), QStringLiteral("displayOrder"))) {
        if (child->entityName() == QLatin1String("Invoice"))
            importInvoice(*child, folder);
        else if (child->entityName() == QLatin1String("InvoiceFolder")
                 && std::find(m_openFolders.begin(), m_openFolders.end(), child) == m_openFolders.end())
            importInvoiceFolder(*child, folder);
    }
}

std::shared_ptr<Job> InvoiceConversion::importInvoiceFolder(const PreviousRecord& record, Job& receivingFolder)
{
    auto folder = Job::createFolder(receivingFolder, m_context.database, receivingFolder.subJobs().count());
    if (const std::optional<QString> name = record.text(QStringLiteral("name")))
        folder->setTitle(*name);
    m_openFolders.push_back(&record);
    importChildren(record, *folder);
    m_openFolders.pop_back();
    return folder;
}

std::shared_ptr<Job> InvoiceConversion::importInvoice(const PreviousRecord& record, Job& receivingFolder)
{
    ++m_context.counts.invoices;
    auto job = createConvertedJob(m_context.database, &receivingFolder, receivingFolder.client().get(), 0);
    ensureJobItemsSection(*job, m_context.database);
    if (const std::optional<QString> name = record.text(QStringLiteral("name")))
        job->setTitle(*name);
    job->setLocked(true);
    if (const std::shared_ptr<Invoice> invoice = job->invoice()) {
        invoice->setFinalized(true);
        if (const std::optional<Date> due = record.date(QStringLiteral("dueDate")))
            invoice->setDueDate(*due);
        if (const std::optional<Date> date = record.date(QStringLiteral("invoiceDate")))
            invoice->setInvoiceDate(*date);
        if (const std::optional<QString> number = record.text(QStringLiteral("invoiceNumber")))
            invoice->setInvoiceNumber(*number);
        if (const std::optional<bool> paid = record.boolean(QStringLiteral("paidInFull"))) {
            invoice->setPaid(*paid);
            invoice->setStatus(*paid ? InvoiceStatus::paidInFull : InvoiceStatus::notPaidInFull);
        }
    }
    if (const std::optional<QByteArray> archive = record.data(QStringLiteral("invoiceDictionary"))) {
        const ArchivedValue dictionary = KeyedArchive::decodeRoot(*archive);
        const ArchivedValue* tasks = dictionary.valueForKey(QStringLiteral("tasks"));
        if (const ArchivedArray* lines = tasks ? tasks->array() : nullptr)
            importLines(*lines, *job);
    }
    return job;
}

void InvoiceConversion::importLines(const ArchivedArray& lines, Job& job)
{
    if (job.sections().count() == 0 || lines.empty())
        return;
    const bool severalJobs = linesNameSeveralJobs(lines);
    std::shared_ptr<JobItemSection> current = job.sections().at(0);
    std::map<QString, std::shared_ptr<JobItemSection>> sectionsByJob;
    for (const ArchivedValue& value : lines) {
        const ArchivedDictionary* line = value.dictionary();
        if (!line)
            continue;
        if (const std::optional<QString> name = entry<QString>(*line, "jobName"); severalJobs && name) {
            std::shared_ptr<JobItemSection>& section = sectionsByJob[*name];
            if (!section) {
                section = JobItemSection::create(job, m_context.database, job.sections().count());
                section->setTitle(*name);
            }
            current = section;
        }
        auto item = JobItem::create(*current, m_context.database, current->jobItems().count());
        importLine(*line, *item, job);
    }
}

void InvoiceConversion::importLine(const ArchivedDictionary& line, JobItem& item, Job& job)
{
    const CountAndUnit count = splitCount(entry<QString>(line, "hrsQtyStringWithSeconds").value_or(QString()));
    item.setTitle(entry<QString>(line, "description").value_or(QString()));
    if (const std::optional<QString> note = entry<QString>(line, "note"))
        item.setNote(*note);
    const Decimal cost = costOf(line);
    const int64_t seconds = entry<int64_t>(line, "seconds").value_or(0);
    const std::optional<Decimal> positiveCount =
        count.count && *count.count > 0 ? std::optional<Decimal>(Decimal(*count.count)) : std::nullopt;
    switch (entry<int64_t>(line, "taskType").value_or(0)) {
    case 1:
        item.setTaskType(cost < Decimal(0) ? JobItemTaskType::fixedDeduction : JobItemTaskType::fixedCost);
        item.setFixedCost(cost < Decimal(0) ? -cost : cost);
        break;
    case 2:
        item.setTaskType(JobItemTaskType::quantity);
        if (count.count)
            item.setQuantity(static_cast<double>(*count.count));
        if (count.unit)
            item.setUnitName(*count.unit);
        item.setCostPerUnit(positiveCount ? cost / *positiveCount : Decimal(0));
        break;
    case 3:
        item.setTaskType(JobItemTaskType::mileage);
        if (count.count)
            item.setMileageDistance(static_cast<double>(*count.count));
        item.setMileageRate(positiveCount ? cost / *positiveCount : Decimal(0));
        item.setUsesCustomMileageRate(true);
        if (count.unit) {
            const bool miles = count.unit->startsWith(QLatin1Char('m'));
            item.setMileageUnit(!miles);
            job.setMileageUnit(!miles);
        }
        break;
    default:
        item.setTaskType(JobItemTaskType::timed);
        item.setHourlyRate(seconds > 0 ? cost / (Decimal(seconds) / Decimal(3600)) : Decimal(0));
        item.setUsesCustomHourlyRate(true);
        break;
    }
    if (const std::optional<Date> start = entry<Date>(line, "startDate")) {
        auto first = JobTimingItem::create(item, item.timingItems().count(), m_context.database);
        first->setStartDate(*start);
        first->setDuration(static_cast<double>(seconds));
        if (const std::optional<Date> end = entry<Date>(line, "endDate")) {
            auto last = JobTimingItem::create(item, item.timingItems().count(), m_context.database);
            last->setStartDate(*end);
            last->setEndDate(*end, false);
        }
    }
    if (const std::optional<bool> taxable = entry<bool>(line, "taxable"))
        item.setTaxable(*taxable);
    item.updateFromTimingItems();
}

} // namespace tessary::import
