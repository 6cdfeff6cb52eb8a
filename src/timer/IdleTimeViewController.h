#pragma once
#include "pickers/DurationPickerDelegate.h"
#include "platform/db/Notifications.h"
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <memory>
#include <optional>



namespace tessary {

class DurationPickerViewController;
class JobItem;

// The modal alert offered when the user comes back after idling while a timer ran: it names the
// timed job item, lets the user correct the idle stretch and subtracts it on request. One alert
// is made and reused for every idle stretch.
class IdleTimeViewController : public QDialog, public DurationPickerDelegate {
    Q_OBJECT
public:
    // The codes the modal run ends with.
    enum Answer { cancelAnswer = 0, subtractAndStopAnswer = 1, subtractAnswer = 1000 };

    explicit IdleTimeViewController(QWidget* parent = nullptr);
    ~IdleTimeViewController() override;

    // Appends one adjustment of minus the idle time to the job item.
    virtual void subtractIdleTime();
    // Fills the alert, runs it modally and acts on the answer before returning.
    virtual void showIdleTimeAlert(double idleTime, std::shared_ptr<JobItem> jobItem);
    virtual void observeJobItem(std::shared_ptr<JobItem> jobItem);
    virtual void updateMessage();

    void durationPickerDurationChanged(double seconds) override;

    void cancelAction() { done(cancelAnswer); }
    void subtractTimeAction() { done(subtractAnswer); }
    void subtractAndStopTimerAction() { done(subtractAndStopAnswer); }

    double idleTime() const { return m_idleTime; }
    const std::shared_ptr<JobItem>& jobItem() const { return m_jobItem; }
    QLabel* imageView() const { return m_imageView; }
    QLabel* messageLabel() const { return m_messageLabel; }
    DurationPickerViewController* durationPickerViewController() const { return m_durationPickerViewController; }

private:
    int runModal();
    void jobItemChanged(const db::ObjectChange& change);

    QPointer<QLabel> m_imageView;
    QPointer<QLabel> m_messageLabel;
    DurationPickerViewController* m_durationPickerViewController = nullptr;
    double m_idleTime = 0;
    std::shared_ptr<JobItem> m_jobItem;
    std::optional<db::NotificationToken> m_jobItemNotificationToken;
};

} // namespace tessary
