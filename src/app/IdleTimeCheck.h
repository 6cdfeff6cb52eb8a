#pragma once
#include "platform/Date.h"
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace tessary {

class IdleTimeSource;
class JobItem;
class JobTimingItem;

// Notices the user's return after an idle stretch longer than "maxIdleTime" minutes while a timer
// runs, and offers the idle alert for the running job item.
class IdleTimeCheck : public QObject {
    Q_OBJECT
public:
    // The running timing item, none while no timer runs.
    using RunningTimingItem = std::function<std::shared_ptr<JobTimingItem>()>;

    IdleTimeCheck(IdleTimeSource& source, RunningTimingItem runningTimingItem, QObject* parent = nullptr);
    ~IdleTimeCheck() override;

    // Follows "warnAboutIdleTime": a fresh one-second timer while it is on, none while it is off.
    void restartIdleTimer();
    void checkIdleTime();
    // Shows the alert for the running job item, whatever the preferences say.
    void openIdleTimeWindow();
    void showIdleTime(double seconds, const std::shared_ptr<JobItem>& jobItem);

    // "maxIdleTime" in seconds; a product beyond 64 bits saturates.
    static int64_t limitSeconds(int64_t minutes);

    bool isTimerRunning() const { return m_timer.isActive(); }
    double idleTime() const { return m_idleTime; }
    Date idleStartDate() const { return m_idleStartDate; }

private:
    std::shared_ptr<JobItem> runningJobItem() const;

    IdleTimeSource& m_source;
    RunningTimingItem m_runningTimingItem;
    QTimer m_timer;
    double m_idleTime = 0;
    Date m_idleStartDate;
    bool m_alertOpen = false;
    QPointer<QWidget> m_alertWindow;
};

} // namespace tessary
