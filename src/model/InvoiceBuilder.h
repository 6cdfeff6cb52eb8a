#pragma once
#include "model/DateRange.h"
#include "model/InterfaceState.h"
#include "model/InvoicedJobItemsBehavior.h"
#include "platform/db/Database.h"
#include <memory>
#include <vector>

namespace tessary {

class Job;
class JobItem;
class JobItemSection;

// Builds one invoice's job from source jobs: copies of the job items that the range and the
// rule admit, with the source changed as the behaviour says. Every call runs inside the
// caller's write; a none result comes before the first change, so nothing was changed.
class InvoiceBuilder {
public:
    InvoiceBuilder(Date from, Date to, InvoiceCreationInclusionRule rule, InvoicedJobItemsBehavior behavior,
        db::Database& database);

    // A new job at the index of the folder's subJobs with the source job's title, settings and
    // flags, a new invoice and a copy of each source section that has something to invoice;
    // none when no job item of the source reaches the range (or, under the rule that wants
    // items entirely within the range, none lies there).
    std::shared_ptr<Job> makeInvoiceJob(Job& source, Job& folder, int index) const;
    // A copy of the section at the index of the invoice job's sections, holding the admitted
    // items in source order, priced at their source rates; none as above, for the section.
    std::shared_ptr<JobItemSection> makeInvoiceCopy(JobItemSection& source, Job& job, int index) const;

private:
    using Items = std::vector<std::shared_ptr<JobItem>>;
    // The earliest start and the latest end of the items reach the range, and the rule finds
    // something there to judge.
    bool mayAdmit(const Items& items) const;
    // The copy made under the rule, or none.
    std::shared_ptr<JobItem> copyItem(const JobItem& item, JobItemSection& copy) const;
    void changeSource(const Items& items) const;

    DateRange m_range;
    InvoiceCreationInclusionRule m_rule;
    InvoicedJobItemsBehavior m_behavior;
    db::Database& m_database;
};

} // namespace tessary
