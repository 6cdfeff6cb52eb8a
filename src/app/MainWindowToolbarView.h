#pragma once
#include "app/JobStripSums.h"
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tessary {

class AccountViewController;
class Client;
class Job;

// The strip across the top of the main window: the timer button's place, the logo or two lines
// about the selected client or job, the Reports button and the account button. The lines follow
// the selection, the shown object's changes and the timer's tick.
class MainWindowToolbarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 56;

    explicit MainWindowToolbarView(QWidget* parent = nullptr);
    ~MainWindowToolbarView() override;

    // Places the timer button in its slot at the strip's leading end.
    void setTimerButton(QWidget* button);
    QWidget* timerButton() const { return m_timerButton; }
    AccountViewController* accountViewController() const { return m_account; }
    QLabel* logoImageView() const { return m_logo; }
    QLabel* line1Label() const { return m_line1; }
    QLabel* line2Label() const { return m_line2; }
    QPushButton* reportsButton() const { return m_reportsButton; }
    QLabel* newReportsFeatureBadge() const { return m_badge; }

    std::shared_ptr<Job> job() const { return m_job; }
    std::shared_ptr<Client> client() const { return m_client; }
    // Stops observing the previous object, observes the new one on a later turn and refreshes.
    void setClient(std::shared_ptr<Client> client);

    void selectedDetailObjectChanged(const Notification& notification);
    // The tick adds the running item's share to the sums kept since the job's items last changed.
    void timerSecondTick();
    // Sums the job afresh and shows the lines.
    void updateStatusLines();
    void showReportsComingSoon();

private:
    void observeJob(std::shared_ptr<Job> job);
    void observeClient(std::shared_ptr<Client> client);
    void showStatusLines();
    void stopObserving();
    void jobChanged(const db::ObjectChange& change);

    QHBoxLayout* m_timerSlot;
    QPointer<QWidget> m_timerButton;
    QLabel* m_logo;
    QLabel* m_line1;
    QLabel* m_line2;
    QPushButton* m_reportsButton;
    QLabel* m_badge;
    AccountViewController* m_account;

    std::shared_ptr<Job> m_job;
    std::shared_ptr<Client> m_client;
    db::NotificationToken m_token;
    std::vector<db::NotificationToken> m_jobItemsTokens;
    std::optional<JobStripSums> m_sums;
    NotificationCenter::Observation m_selectionObservation;
    NotificationCenter::Observation m_tickObservation;
};

} // namespace tessary
