#pragma once
#include <memory>

class QWidget;

namespace tessary {

class Job;

// What the job split view needs of its first pane, the job-items outline.
class JobItemsPane {
public:
    virtual ~JobItemsPane() = default;
    // The job shown; the pane holds it weakly.
    virtual std::shared_ptr<Job> job() const = 0;
    virtual void setJob(const std::shared_ptr<Job>& job) = 0;
    // Reloads the outline for the job, or empties it without one.
    virtual void loadJobOutline() = 0;
    // The job-item detail beside the outline, which the outline hands its selected item.
    virtual void setJobItemDetailViewController(QWidget* detail) = 0;
};

} // namespace tessary
