#pragma once
#include "jobitems/CategoryButtonResponder.h"
#include "jobitems/JobItemDetailPane.h"
#include "platform/NotificationCenter.h"
#include <QPointer>
#include <QWidget>
#include <memory>

class QFrame;

namespace tessary {

class CategoryButton;
class CategoryButtonController;
class Job;
class JobItem;
class Notification;

// The always-dark pane beside the job-items outline: the Job and Job Item buttons over their
// track, and below them, in a shaded box, a settings pane built anew for every showing.
class JobItemDetailViewController : public QWidget, public JobItemDetailPane, public CategoryButtonResponder {
    Q_OBJECT
public:
    explicit JobItemDetailViewController(QWidget* parent = nullptr);
    ~JobItemDetailViewController() override;

    std::shared_ptr<JobItem> jobItem() const { return m_jobItem; }
    // Shows the item's job settings and then its own, which stay chosen; also for the same item.
    void setJobItem(const std::shared_ptr<JobItem>& jobItem) override;
    std::shared_ptr<Job> job() const { return m_job; }
    void setJob(const std::shared_ptr<Job>& job) override { m_job = job; }

    void showJobSettings() override;
    void showJobItemSettings();
    // Places a settings pane in the container, releasing the one shown before.
    void embed(QWidget* pane);
    void categoryButtonSelected(int index) override;

    QWidget* categoryButtonsBackgroundView() const { return m_categoryButtonsBackgroundView; }
    CategoryButton* categoryJobButton() const { return m_categoryJobButton; }
    CategoryButton* categoryJobItemButton() const { return m_categoryJobItemButton; }
    QFrame* settingsBox() const { return m_settingsBox; }
    QWidget* settingsContainerView() const { return m_settingsContainerView; }
    CategoryButtonController* categoryButtonController() const { return m_categoryButtonController; }
    // The track under the category buttons and the highlight behind the chosen one.
    static QColor categoryTrackColor() { return QColor::fromRgbF(0, 0, 0, 0.22f); }
    static QColor categoryHighlightColor() { return QColor::fromRgbF(1, 1, 1, 0.26f); }
    QWidget* currentViewController() const { return m_currentViewController; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectedTimingItemChanged(const Notification& notification);
    void followWindowLook();

    QWidget* m_categoryButtonsBackgroundView;
    CategoryButton* m_categoryJobButton;
    CategoryButton* m_categoryJobItemButton;
    QFrame* m_settingsBox;
    QWidget* m_settingsContainerView;
    QWidget* m_boxShade = nullptr;
    CategoryButtonController* m_categoryButtonController = nullptr;
    QPointer<QWidget> m_currentViewController;
    QPointer<QWidget> m_watchedWindow;
    std::shared_ptr<JobItem> m_jobItem;
    std::shared_ptr<Job> m_job;
    NotificationCenter::Observation m_selectionObservation;
};

} // namespace tessary
