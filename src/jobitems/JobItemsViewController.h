#pragma once
#include "app/JobItemsController.h"
#include "app/JobItemsPane.h"
#include "platform/NotificationCenter.h"
#include "platform/db/Notifications.h"
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tessary {

class Job;
class JobItem;
class JobItemSection;
class JobTimingItem;
class DurationEditing;
class JobItemDetailPane;
class JobOutlineModel;
class JobOutlineView;
class OutlineDeletion;
class OutlineDragAndDrop;
class OutlineDuplication;
class OutlineInsertion;
class OutlineMenus;
class OutlineTransfer;

// The job-items pane: shows one job as an outline of its sections, their job items and each job
// item's timing items, follows every change of what is expanded through observations, and keeps
// per job and section which rows were collapsed, expanded and selected.
class JobItemsViewController : public QWidget, public JobItemsController, public JobItemsPane {
    Q_OBJECT
public:
    struct LastLiveRow {
        int index;     // among its parent's children, -1 for a section
        int bottom;    // the row's bottom edge in viewport coordinates
        int stripeHeight;
    };
    struct ItemToReveal {
        QString jobID;
        QString itemID;
    };

    explicit JobItemsViewController(QWidget* parent = nullptr);
    ~JobItemsViewController() override;

    QSize sizeHint() const override { return QSize(720, 480); }
    JobOutlineView* outlineView() const { return m_outlineView; }
    // Double clicks, the pickers' reports and new timing adjustments.
    DurationEditing* durationEditing() const { return m_durationEditing; }
    JobOutlineModel* model() const { return m_model; }

    std::shared_ptr<Job> job() const override;
    // Every assignment reloads, also of the same job.
    void setJob(const std::shared_ptr<Job>& job) override;
    void setJobItemDetailViewController(JobItemDetailPane* pane);
    // The detail pane when it is one.
    void setJobItemDetailViewController(QWidget* detail) override;
    JobItemDetailPane* jobItemDetailViewController() const { return m_detailPane; }

    // What the shell asks of the outline.
    QWidget* view() const override { return const_cast<JobItemsViewController*>(this); }
    // The shown job's sections; empty without a job.
    std::vector<std::shared_ptr<JobItemSection>> sections() const override;
    std::shared_ptr<JobTimingItem> currentTimingItem() const override;
    void insertSection(int index) override;
    void newJobItemAction(QObject* sender) override;
    void duplicateSelectedJobItemAction(QObject* sender) override;
    void duplicateSelectedJobItemWithoutTimingDataAction(QObject* sender) override;
    void deleteSelectedJobItemAction(QObject* sender) override;
    bool validateMenuItem(MenuCommand command, QAction* item) override;

    void loadJobOutline() override;
    // From the given ids, or the live sections list without them.
    void reloadOutline(const std::optional<QStringList>& sectionIDs = std::nullopt);
    void observeJob(const std::shared_ptr<Job>& job);
    void observeJobItems(const std::shared_ptr<JobItemSection>& section);
    void observeTimingItems(const std::shared_ptr<JobItem>& jobItem);
    void stopObservingJobItems(const JobItemSection& section);
    void stopObservingTimingItems(const QString& jobItemID);
    void invalidateTokens();
    void restoreSectionExpansion(const QModelIndex& sectionRow);
    void restoreJobItemExpansion(const QModelIndex& sectionRow);
    void saveSectionCollapsed(const JobItemSection& section, bool collapsed);
    QStringList expandedJobItemIDs(const QModelIndex& sectionRow) const;
    void restoreSelection();
    void selectFirstJobItemIfNoneSelected();

    // Rows and selection.
    std::shared_ptr<JobItem> selectedJobItem() const;
    QModelIndex selectedRow() const;
    static std::shared_ptr<JobItem> jobItemForOutlineItem(const QString& id);
    static std::shared_ptr<JobItemSection> sectionForOutlineItem(const QString& id);
    std::shared_ptr<JobItemSection> sectionForRow(const QModelIndex& row) const;
    std::optional<LastLiveRow> lastLiveRow() const;
    void outlineViewSelectionDidChange();
    // The one path of every expansion and collapse: the will-steps, the view, the did-steps.
    // False when nothing changed.
    bool setItemExpanded(const QModelIndex& row, bool expand);
    bool shouldCollapse(const QModelIndex& row) const;

    void revealRow(const QModelIndex& row);
    // Also stores a job item's section's expanded job items.
    void setExpanded(bool expand, const QModelIndex& row);
    void toggleExpandedStateAction(const QModelIndex& row);

    bool isMovingJobItems() const { return m_isMovingJobItems; }
    void setMovingJobItems(bool moving) { m_isMovingJobItems = moving; }
    void setItemToRevealOnLoad(std::optional<ItemToReveal> item) { m_itemToRevealOnLoad = std::move(item); }
    const std::optional<ItemToReveal>& itemToRevealOnLoad() const { return m_itemToRevealOnLoad; }
    // A button held or our own drag running: the outline fills itself before the sections' first event.
    void setDragRunning(bool running) { m_dragRunning = running; }
    bool isTracking() const;

    // Tests: the tokens held.
    int observedSectionCount() const { return static_cast<int>(m_jobItemsTokens.size()); }
    int observedJobItemCount() const { return static_cast<int>(m_timingItemsTokens.size()); }
    // The observation of an expanded job item's timing items, which the item's own writes skip.
    const db::NotificationToken* timingItemsToken(const QString& jobItemID) const
    {
        auto found = m_timingItemsTokens.find(jobItemID);
        return found == m_timingItemsTokens.end() ? nullptr : &found->second;
    }
    // The observations that the outline's own structural writes skip; none when not held.
    const db::NotificationToken* sectionsToken() const { return m_sectionsToken.isValid() ? &m_sectionsToken : nullptr; }
    const db::NotificationToken* jobItemsToken(const QString& sectionID) const
    {
        auto found = m_jobItemsTokens.find(sectionID);
        return found == m_jobItemsTokens.end() ? nullptr : &found->second;
    }

    // Adding, deleting with undo, duplicating and the menus.
    OutlineInsertion& insertion() const { return *m_insertion; }
    OutlineDeletion& deletion() const { return *m_deletion; }
    OutlineDuplication& duplication() const { return *m_duplication; }
    OutlineMenus* menus() const { return m_menus; }
    OutlineDragAndDrop* dragAndDrop() const { return m_dragAndDrop; }
    OutlineTransfer& transfer() const { return *m_transfer; }
    bool canMoveOrCopyToJob(const QMimeData& data, const Job& target, bool copy) const override;
    void moveOrCopyToJob(const QMimeData& data, const std::shared_ptr<Job>& target, bool copy) override;
    void moveOrCopyToJob(const QString& id, const std::shared_ptr<Job>& target, bool copy);
    // The last drag from this outline ended in the shown job.
    bool dragWasDroppedInShownJob() const { return m_dragWasDroppedInShownJob; }
    void setDragWasDroppedInShownJob(bool dropped) { m_dragWasDroppedInShownJob = dropped; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reloadRows(const std::optional<QStringList>& sectionIDs);
    void jobChanged(const db::ObjectChange& change);
    void sectionsChanged(const db::CollectionChange& change);
    void jobItemsChanged(const db::CollectionChange& change, const QString& sectionID);
    void timingItemsChanged(const db::CollectionChange& change, const QString& jobItemID);
    void firstSectionChanged(const QModelIndex& current, const QModelIndex& former);
    bool isJobGone() const;
    bool hasRow(const QModelIndex& index) const;
    void selectRowAlone(const QModelIndex& row);
    void showJobSettingsInDetailPane();
    void collapseRow(const QModelIndex& row);

    JobOutlineModel* m_model = nullptr;
    JobOutlineView* m_outlineView = nullptr;
    DurationEditing* m_durationEditing = nullptr;
    JobItemDetailPane* m_detailPane = nullptr;
    std::weak_ptr<Job> m_job;
    std::weak_ptr<Job> m_loadedJob;
    bool m_loadedThisTurn = false;
    db::NotificationToken m_jobToken;
    db::NotificationToken m_sectionsToken;
    std::map<QString, db::NotificationToken> m_jobItemsTokens;
    std::map<QString, db::NotificationToken> m_timingItemsTokens;
    bool m_rowsLoadedBeforeInitialNotification = false;
    bool m_isMovingJobItems = false;
    bool m_dragRunning = false;
    std::optional<ItemToReveal> m_itemToRevealOnLoad;
    std::unique_ptr<OutlineInsertion> m_insertion;
    std::unique_ptr<OutlineDeletion> m_deletion;
    std::unique_ptr<OutlineDuplication> m_duplication;
    OutlineMenus* m_menus = nullptr;
    OutlineDragAndDrop* m_dragAndDrop = nullptr;
    std::unique_ptr<OutlineTransfer> m_transfer;
    bool m_dragWasDroppedInShownJob = false;
};

} // namespace tessary
