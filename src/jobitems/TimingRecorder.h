#pragma once
#include "jobitems/JobItemsViewController.h"
#include "platform/Date.h"
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

namespace tessary {

class JobItem;
class JobTimingItem;

// Turns the timer's start, ticks and stop into the running timing item: appends it at the start,
// stores the elapsed whole minutes while it runs and the elapsed seconds at the stop, each in a
// write of its own, and keeps the running-timer state in step. It records whatever the outline
// shows; the outline, when there is one, gets the new row and refreshes its laid-out indicators.
class TimingRecorder : public QObject {
    Q_OBJECT
public:
    explicit TimingRecorder(QObject* parent = nullptr);
    ~TimingRecorder() override;

    // The outline to patch; without one the app delegate's job-items controller is used.
    void setOutline(JobItemsViewController* outline) { m_outline = outline; }
    JobItemsViewController* outline() const;

    std::shared_ptr<JobTimingItem> currentTimingItem() const { return m_currentTimingItem; }
    double currentTimeSecondsOffset() const { return m_currentTimeSecondsOffset; }
    // The duration this stretch last stored at a whole minute.
    double lastSavedSeconds() const { return m_lastSavedSeconds; }

    void startTimingItemForTimer(const Notification& notification);
    void handleTimerSecondTickNotification(const Notification& notification);
    void handleTimerStoppedNotification(const Notification& notification);

    std::shared_ptr<JobTimingItem> createRunningTimingItem(Date startDate, JobItem& jobItem);
    void saveRunningTimingItem(double duration);

private:
    void currentTimingItemDidChange();
    void runningTimingItemChanged(const db::ObjectChange& change);
    void refreshTimingIndicators();
    db::TokenList tokensToSkip(const QString& jobItemID) const;

    QPointer<JobItemsViewController> m_outline;
    std::shared_ptr<JobTimingItem> m_currentTimingItem;
    db::NotificationToken m_timingItemToken;
    double m_currentTimeSecondsOffset = 0;
    double m_lastSavedSeconds = 0;
    std::vector<NotificationCenter::Observation> m_observations;
};

} // namespace tessary
