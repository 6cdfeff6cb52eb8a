/*
 * Copies the job items of a date range out of existing jobs into a new invoice job, then deletes,
 * empties or trims the originals if the behaviour asks for it. makeInvoiceJob sets up the job and
 * hands each section to makeInvoiceCopy, which copies the items through copyItem and afterwards
 * passes the same items to changeSource. Those two decide by the same range and rule, so a change
 * to a case in one needs the matching change in the other.
 */
#include "model/InvoiceBuilder.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemCutting.h"
#include "model/JobItemSection.h"
#include <algorithm>

namespace tessary {

namespace {

const QString newJobTitle = QStringLiteral("New Job");

// The copy is priced at the rates it had in its source job, which may differ from the job it
// now belongs to.
void keepSourceRates(const JobItem& source, JobItem& copy)
{
    // A copy that already has a custom rate keeps it. Otherwise a rate is fixed on the copy only
    // where the move would alter it: if the source gives 80 and the new job 95, the copy gets a
    // custom 80, while equal rates leave the copy without a custom one.
    if (!copy.usesCustomHourlyRate()) {
        const Decimal rate = source.effectiveHourlyRate();
        if (copy.effectiveHourlyRate() != rate) {
            copy.setUsesCustomHourlyRate(true);
            copy.setHourlyRate(rate);
        }
    }
    if (!copy.usesCustomMileageRate()) {
        const Decimal rate = source.mileageRate();
        if (copy.mileageRate() != rate) {
            copy.setUsesCustomMileageRate(true);
            copy.setMileageRate(rate);
        }
    }
}

} // namespace

InvoiceBuilder::InvoiceBuilder(
    Date from, Date to, InvoiceCreationInclusionRule rule, InvoicedJobItemsBehavior behavior, db::Database& database)
    : m_range(from, to)
    , m_rule(rule)
    , m_behavior(behavior)
    , m_database(database)
{
}

bool InvoiceBuilder::mayAdmit(const Items& items) const
{
    // The extremes start the wrong way round so that the first item replaces both. An empty list
    // keeps them, its latest end then lies before the range, and the answer is false.
    Date earliest = Date::distantFuture();
    Date latest = Date::distantPast();
    for (const auto& item : items) {
        if (item->startDate() < earliest)
            earliest = item->startDate();
        if (!(item->endDate() < latest))
            latest = item->endDate();
    }
    // Only the combined span is tested here; copyItem judges each item by itself later.
    if (latest < m_range.from() || earliest > m_range.to())
        return false;
    if (m_rule != InvoiceCreationInclusionRule::jobItemsEntirelyWithinRange)
        return true;
    return std::any_of(items.begin(), items.end(),
        [this](const auto& item) { return m_range.encloses(item->startDate(), item->endDate()); });
}

std::shared_ptr<Job> InvoiceBuilder::makeInvoiceJob(Job& source, Job& folder, int index) const
{
    // The sections are held in a vector, so the loops below do not depend on the live list while
    // the database changes.
    const auto sections = source.sections().toVector();
    Items items;
    for (const auto& section : sections)
        for (const auto& item : section->jobItems())
            items.push_back(item);
    if (!mayAdmit(items))
        return nullptr;

    auto job = std::make_shared<Job>();
    m_database.add(job);
    folder.subJobs().insert(index, job);
    job->setParentJobFolder(std::static_pointer_cast<Job>(folder.self()));
    if (auto client = folder.client()) {
        job->setClient(client);
        client->copySettings(*job);
        job->setUsesCustomMileageRate(false);
        job->setUsesCustomHourlyRate(false);
    }
    job->setTitle(newJobTitle);
    Invoice::create(job, m_database);
    // The source's own settings and flags replace the client's; its sections are copied below.
    source.copyContents(*job, m_database, true, true);
    if (auto invoice = job->invoice())
        invoice->setAdditionalData(source.additionalData());
    // The current count as index appends each copy, so source order is kept and a section that
    // yields none leaves no gap.
    for (const auto& section : sections)
        makeInvoiceCopy(*section, *job, job->sections().count());
    return job;
}

std::shared_ptr<JobItemSection> InvoiceBuilder::makeInvoiceCopy(JobItemSection& source, Job& job, int index) const
{
    const Items items = source.jobItems().toVector();
    if (!mayAdmit(items))
        return nullptr;

    auto copy = JobItemSection::create(job, m_database, index);
    source.copySettings(*copy);
    copy->setTitle(source.title());
    const auto sourceJob = source.job();
    for (const auto& item : items) {
        auto made = copyItem(*item, *copy);
        // Inside one job the surroundings of the item stay the same, so rates need fixing only
        // when the copy goes to another job.
        if (made && sourceJob && sourceJob->id() != job.id())
            keepSourceRates(*item, *made);
    }
    // This must follow the copying, because here the originals may lose the very time that was
    // copied. The vector owns its pointers, so deleting an item does not disturb the loop.
    changeSource(items);
    return copy;
}

std::shared_ptr<JobItem> InvoiceBuilder::copyItem(const JobItem& item, JobItemSection& copy) const
{
    const Date start = item.startDate();
    const Date end = item.endDate();
    if (!m_range.touches(start, end))
        return nullptr;
    const int index = copy.jobItems().count();
    switch (m_rule) {
    case InvoiceCreationInclusionRule::partialTimingItems:
        return JobItemCutting::makePartialCopy(item, m_range.from(), m_range.to(), copy, index, m_database);
    case InvoiceCreationInclusionRule::jobItemsEntirelyWithinRange:
        if (!m_range.encloses(start, end))
            return nullptr;
        // An enclosed item is copied whole, exactly as under the touching rule.
        [[fallthrough]];
    case InvoiceCreationInclusionRule::jobItemsTouchingRange: {
        auto whole = JobItem::create(copy, m_database, index);
        item.duplicate(*whole, m_database, true);
        return whole;
    }
    }
    return nullptr;
}

void InvoiceBuilder::changeSource(const Items& items) const
{
    if (m_behavior == InvoicedJobItemsBehavior::keepInvoicedJobItems)
        return;
    const bool deletingItems = m_behavior == InvoicedJobItemsBehavior::deleteInvoicedJobItems;
    const Date from = m_range.from();
    const Date to = m_range.to();
    // Take a range of 10 to 20 March and an item of 8 to 12 March. The partial rule trims it, the
    // touching rule treats it as invoiced whole, and the entirely-within rule leaves it alone,
    // just as copyItem made no copy of it.
    for (const auto& item : items) {
        const Date start = item->startDate();
        const Date end = item->endDate();
        bool invoicedWhole = false;
        switch (m_rule) {
        case InvoiceCreationInclusionRule::partialTimingItems:
            // An item that received no copy keeps all its time, also time that reaches into the range.
            if (!m_range.touches(start, end))
                continue;
            // Time reaching out of the range was not copied, so such an item is trimmed, not emptied.
            invoicedWhole = m_range.encloses(start, end) && JobItemCutting::holdsTimeOnlyWithin(*item, from, to);
            // Trimming applies under the deleting behaviour too, since the item still holds time
            // that was not invoiced.
            if (!invoicedWhole) {
                JobItemCutting::trimTimingItems(*item, from, to, m_database);
                continue;
            }
            break;
        case InvoiceCreationInclusionRule::jobItemsTouchingRange:
            invoicedWhole = m_range.touches(start, end);
            break;
        case InvoiceCreationInclusionRule::jobItemsEntirelyWithinRange:
            invoicedWhole = m_range.encloses(start, end);
            break;
        }
        if (!invoicedWhole)
            continue;
        // Without deletion the item itself stays and loses only its timing items.
        if (deletingItems)
            item->deleteFromDatabase(m_database);
        else
            JobItemCutting::deleteTimingItems(*item, m_database);
    }
}

} // namespace tessary
