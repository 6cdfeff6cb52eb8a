#pragma once
#include "import/ArchivedValue.h"
#include "import/ConversionContext.h"
#include <memory>
#include <vector>

namespace tessary {
class Job;
class JobItem;
}

namespace tessary::import {

class PreviousRecord;

// The previous version's invoices: each becomes a locked job with a finalized invoice keeping the
// old number and dates, whose job items give back the old lines; invoice folders become job
// folders. Everything lands in the folder the client conversion made for the container.
class InvoiceConversion {
public:
    explicit InvoiceConversion(ConversionContext& context) : m_context(context) {}

    // The invoices and invoice folders of a container or folder record, in display order; a folder
    // already being converted further up is skipped.
    void importChildren(const PreviousRecord& container, Job& folder);
    std::shared_ptr<Job> importInvoiceFolder(const PreviousRecord& record, Job& receivingFolder);
    std::shared_ptr<Job> importInvoice(const PreviousRecord& record, Job& receivingFolder);
    void importLines(const ArchivedArray& lines, Job& job);

private:
    void importLine(const ArchivedDictionary& line, JobItem& item, Job& job);

    ConversionContext& m_context;
    // The folders being converted, outermost first: a damaged store can name a folder among its
    // own descendants, which would otherwise recurse without end.
    std::vector<const PreviousRecord*> m_openFolders;
};

} // namespace tessary::import
