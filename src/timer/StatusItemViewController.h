#pragma once
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include "timer/StatusItemTimerButton.h"
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QStandardItemModel>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessary {

class Client;
class Job;
class JobItem;
class Profile;

// The popover's content: the timed (or else the chosen) job item with its client, job and running
// time, pop-ups to choose another, and a start/stop button. It only posts start and stop requests
// and learns the outcome from the outline's notifications; it never writes.
class StatusItemViewController : public QWidget {
    Q_OBJECT
public:
    // The main window's selected job item, read once when the popover is made.
    using SelectedJobItemSource = std::function<std::shared_ptr<JobItem>()>;
    // The role that holds an entry's object id.
    static constexpr int idRole = Qt::UserRole + 1;

    explicit StatusItemViewController(SelectedJobItemSource selectedJobItemSource = {}, QWidget* parent = nullptr);
    ~StatusItemViewController() override;

    void clientSelectionChangedAction(int index);
    void jobSelectionChangedAction(int index);
    void jobItemSelectionChangedAction(int index);
    void timerButtonAction();

    void updateJobItemTimeLabel();
    void reloadClientPopUp(const std::shared_ptr<Profile>& profile, const std::shared_ptr<Client>& client);
    void reloadJobPopUp(const std::shared_ptr<Client>& client, const std::shared_ptr<Job>& job);
    void reloadJobItemPopUp(const std::shared_ptr<Job>& job, const std::shared_ptr<JobItem>& jobItem);
    void refresh();
    void observeShownJobItem(std::shared_ptr<JobItem> jobItem);
    void invalidateNotificationTokens();

    void handleActiveTimingItemChangedNotification(const Notification& notification);
    void handleSelectedTimingItemChangedNotification(const Notification& notification);
    static std::shared_ptr<JobItem> firstJobItem(const std::shared_ptr<Job>& job);
    static std::shared_ptr<JobItem> firstJobItem(const std::shared_ptr<Client>& client);

    const std::shared_ptr<JobItem>& timingJobItem() const { return m_timingJobItem; }
    void setTimingJobItem(std::shared_ptr<JobItem> jobItem);
    const std::shared_ptr<JobItem>& selectedJobItem() const { return m_selectedJobItem; }
    void setSelectedJobItem(std::shared_ptr<JobItem> jobItem);

    StatusItemTimerButton* timerButton() const { return m_timerButton; }
    QLabel* logoImageView() const { return m_logoImageView; }
    QLabel* clientNameLabel() const { return m_clientNameLabel; }
    QLabel* jobNameLabel() const { return m_jobNameLabel; }
    QLabel* jobItemNameLabel() const { return m_jobItemNameLabel; }
    QLabel* jobItemTimeLabel() const { return m_jobItemTimeLabel; }
    QComboBox* clientPopUpButton() const { return m_clientPopUpButton; }
    QComboBox* jobPopUpButton() const { return m_jobPopUpButton; }
    QComboBox* jobItemPopUpButton() const { return m_jobItemPopUpButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<JobItem> shownJobItem() const;
    void setButtonState(StatusItemTimerButton::TimerState state);
    void setDetailsVisible(bool visible);
    // Posts a start for the item; true when the outline reported a running timing item meanwhile.
    bool postStart(const std::shared_ptr<JobItem>& jobItem);
    void postStop();
    void objectChanged(const db::ObjectChange& change);
    static QString idAt(const QComboBox* popUp, int index);
    struct PopUpRow;
    // Shows the rows, rebuilding the pop-up's model only when they differ from what it shows,
    // and chooses the row at selected (none when negative).
    static void fill(QComboBox* popUp, const std::vector<PopUpRow>& rows, int selected);
    // One row a client or job, titled by title; selected becomes the row with that id, or -1.
    template <class List, class Title>
    static std::vector<PopUpRow> plainRows(const List& list, Title title, const QString& selectedID, int& selected);

    QPointer<StatusItemTimerButton> m_timerButton;
    QPointer<QLabel> m_logoImageView;
    QPointer<QLabel> m_clientNameLabel;
    QPointer<QLabel> m_jobNameLabel;
    QPointer<QLabel> m_jobItemNameLabel;
    QPointer<QLabel> m_jobItemTimeLabel;
    QPointer<QComboBox> m_clientPopUpButton;
    QPointer<QComboBox> m_jobPopUpButton;
    QPointer<QComboBox> m_jobItemPopUpButton;
    std::shared_ptr<JobItem> m_timingJobItem;
    std::shared_ptr<JobItem> m_selectedJobItem;
    std::optional<db::NotificationToken> m_clientNotificationToken;
    std::optional<db::NotificationToken> m_jobNotificationToken;
    std::optional<db::NotificationToken> m_jobItemNotificationToken;
    std::vector<db::NotificationToken> m_jobItemsNotificationTokens;
    std::vector<NotificationCenter::Observation> m_observations;
    // Set while a start request is being carried out.
    bool m_startReported = false;
};

} // namespace tessary
