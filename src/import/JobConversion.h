#pragma once
#include "import/ConversionContext.h"
#include <memory>
#include <vector>

namespace tessary {
class Client;
class Job;
class JobItem;
}

namespace tessary::import {

class PreviousRecord;

// The previous version's jobs and job folders with their tasks and timed entries: a job becomes
// a job with the one section "Job Items" holding a job item per task, whose sub-tasks become its
// timing items. The top level goes into the client's active jobs at the running position; deeper
// levels are appended to their folder.
class JobConversion {
public:
    explicit JobConversion(ConversionContext& context) : m_context(context) {}

    // Converts a "Job" or "JobFolder" child; other entities, and a folder already being
    // converted further up, are skipped.
    void importChild(const PreviousRecord& child, Job* parentFolder, Client& client, int& position);
    std::shared_ptr<Job> importJob(const PreviousRecord& record, Job* parentFolder, Client& client, int& position);
    std::shared_ptr<Job> importJobFolder(const PreviousRecord& record, Job* parentFolder, Client& client, int& position);

private:
    void importTasks(const PreviousRecord& record, Job& job, const Client& client);
    void importTask(const PreviousRecord& task, JobItem& item, const Client& client);
    void importTimingEntries(const PreviousRecord& task, JobItem& item);

    ConversionContext& m_context;
    // The folders being converted, outermost first: a damaged store can name a folder among its
    // own descendants, which would otherwise recurse without end.
    std::vector<const PreviousRecord*> m_openFolders;
};

// A new job placed where the conversions put theirs: at the position of the client's active jobs
// at the top level, else at the end of the folder, with the client's settings and its invoice.
std::shared_ptr<Job> createConvertedJob(db::Database& database, Job* parentFolder, Client* client, int position);
// The job's first section, made as "Job Items" when it has none.
void ensureJobItemsSection(Job& job, db::Database& database);

} // namespace tessary::import
