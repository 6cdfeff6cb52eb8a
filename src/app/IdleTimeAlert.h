#pragma once
#include <memory>

namespace tessary {

class JobItem;

// What the idle check needs of the window of the "IdleTime" scene: it fills the alert for the
// stretch and the job item, runs it modally and returns once it is closed.
class IdleTimeAlert {
public:
    virtual ~IdleTimeAlert() = default;
    virtual void showIdleTimeAlert(double idleTime, std::shared_ptr<JobItem> jobItem) = 0;
};

} // namespace tessary
