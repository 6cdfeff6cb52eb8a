#pragma once
#include <memory>

namespace tessary {

class Job;
class JobItem;

// The pane beside the outline that shows the selected job item, or the job's settings when no
// job item is selected.
class JobItemDetailPane {
public:
    virtual ~JobItemDetailPane() = default;
    // Setting a job item (or none) refreshes the pane for it.
    virtual void setJobItem(const std::shared_ptr<JobItem>& jobItem) = 0;
    virtual void setJob(const std::shared_ptr<Job>& job) = 0;
    virtual void showJobSettings() = 0;
};

} // namespace tessary
