#pragma once
#include <QString>
#include <memory>

namespace tessary {

class Job;
class JobItem;
class JobItemSection;
class JobItemsViewController;

// Moving and copying a section or job item into another job: job items arrive at the top of its
// first section, sections right after it; a job's first section never leaves it.
class OutlineTransfer {
public:
    explicit OutlineTransfer(JobItemsViewController& controller) : m_controller(controller) {}

    static bool canMoveOrCopyToJob(const QString& id, const Job& target, bool copy);
    void moveOrCopyToJob(const QString& id, const std::shared_ptr<Job>& target, bool copy);

private:
    void moveOrCopyJobItem(const std::shared_ptr<JobItem>& item, const std::shared_ptr<Job>& target, bool copy);
    void moveOrCopySection(const std::shared_ptr<JobItemSection>& section, const std::shared_ptr<Job>& target, bool copy);

    JobItemsViewController& m_controller;
};

} // namespace tessary
