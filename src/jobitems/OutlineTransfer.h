#pragma once
#include "jobitems/OutlineDragPayload.h"
#include <QString>
#include <memory>
#include <vector>

namespace tessary {

class Job;
class JobItem;
class JobItemSection;
class JobItemsViewController;

// Moving and copying sections and job items into another job: job items arrive at the top of its
// first section, sections right after it, both in the order given; a job's first section never
// leaves it.
class OutlineTransfer {
public:
    explicit OutlineTransfer(JobItemsViewController& controller) : m_controller(controller) {}

    static bool canMoveOrCopyToJob(const QString& id, const Job& target, bool copy);
    // A drag is answered for its first dragged object, as the sidebar asks once per drop.
    static bool canMoveOrCopyToJob(const OutlineDragPayload& payload, const Job& target, bool copy);
    void moveOrCopyToJob(const QString& id, const std::shared_ptr<Job>& target, bool copy);
    // Every dragged object that may go, in one write; a drag holding job items moves only those.
    void moveOrCopyToJob(const OutlineDragPayload& payload, const std::shared_ptr<Job>& target, bool copy);

private:
    void moveOrCopyJobItems(const std::vector<std::shared_ptr<JobItem>>& items, const std::shared_ptr<Job>& target, bool copy);
    void moveOrCopySections(const std::vector<std::shared_ptr<JobItemSection>>& sections, const std::shared_ptr<Job>& target,
                            bool copy);

    JobItemsViewController& m_controller;
};

} // namespace tessary
