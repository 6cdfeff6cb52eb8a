#pragma once
#include "platform/Date.h"
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include "timer/FaceButton.h"
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace tessary {

// The main window's start/stop button and the owner of the one timer: it keeps the start date of
// the running stretch and a one-second tick, starts on the job item selected in the outline, and
// announces the start, every second and the stop. Elapsed times are whole seconds, halves away
// from zero, always measured from the start date, so a late tick loses nothing.
class TimerButton : public FaceButton {
    Q_OBJECT
public:
    static constexpr int kTickMilliseconds = 1000;

    explicit TimerButton(QWidget* parent = nullptr);
    ~TimerButton() override;

    bool isTimerRunning() const { return m_secondTimer != nullptr; }
    const std::optional<QString>& selectedJobItemID() const { return m_selectedJobItemID; }
    Date startDate() const { return m_startDate; }
    QTimer* secondTimer() const { return m_secondTimer.get(); }

    // The guarded start or stop of clicks and the Space key.
    virtual void setTimerRunning(bool run);
    // Starts without checking; callers check first.
    virtual void startTimer(const QString& jobItemID);
    // Ends the running stretch; also posts its stop when nothing runs.
    virtual void stopTimer();
    void secondTimerFired();
    void updateAppearance();

    // Whole seconds since the start date, halves away from zero.
    double elapsedSeconds() const;

    void handleToggleTimerNotification(const Notification& notification);
    void handleStopTimerNotification(const Notification& notification);
    void handleStartTimerNotification(const Notification& notification);
    void handleSelectedDetailObjectChangedNotification(const Notification& notification);
    void handleSelectedTimingItemChangedNotification(const Notification& notification);

private:
    void clickedAction();
    void followSelection(const QString* id);
    void observeSelectedItem(const QString* jobItemID);
    void observe(QLatin1StringView name, void (TimerButton::*handler)(const Notification&));

    std::optional<QString> m_selectedJobItemID;
    // The outline's selected item, watched so that locking it dims the button at once.
    db::NotificationToken m_selectedItemToken;
    std::unique_ptr<QTimer> m_secondTimer;
    Date m_startDate;
    std::vector<NotificationCenter::Observation> m_observations;
};

} // namespace tessary
