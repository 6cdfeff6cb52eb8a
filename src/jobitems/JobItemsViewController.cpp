#include "jobitems/JobItemsViewController.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "jobitems/DurationEditing.h"
#include "jobitems/JobItemDetailPane.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/OutlineDeletion.h"
#include "jobitems/OutlineDragAndDrop.h"
#include "jobitems/OutlineDuplication.h"
#include "jobitems/OutlineInsertion.h"
#include "jobitems/OutlineMenus.h"
#include "jobitems/OutlineTransfer.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/TimerInfo.h"
#include "platform/Fatal.h"
#include "platform/MainQueue.h"
#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessary {

namespace {
QStringList idsOf(const auto& list)
{
    QStringList ids;
    ids.reserve(list.count());
    for (const auto& item : list)
        ids << item->id();
    return ids;
}
} // namespace

JobItemsViewController::JobItemsViewController(QWidget* parent) : QWidget(parent)
{
    m_model = new JobOutlineModel(this);
    m_outlineView = new JobOutlineView(this);
    m_outlineView->setModel(m_model);
    m_outlineView->setController(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outlineView);
    setMinimumWidth(360);

    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { outlineViewSelectionDidChange(); });
    connect(m_model, &JobOutlineModel::firstSectionChanged, this, &JobItemsViewController::firstSectionChanged);
    m_durationEditing = new DurationEditing(this);
    m_insertion = std::make_unique<OutlineInsertion>(*this);
    m_deletion = std::make_unique<OutlineDeletion>(*this);
    m_duplication = std::make_unique<OutlineDuplication>(*this);
    m_menus = new OutlineMenus(*this);
    m_dragAndDrop = new OutlineDragAndDrop(*this);
    m_transfer = std::make_unique<OutlineTransfer>(*this);
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->setJobItemsViewController(this);
}

JobItemsViewController::~JobItemsViewController()
{
    m_jobToken.invalidate();
    invalidateTokens();
}

std::shared_ptr<Job> JobItemsViewController::job() const { return m_job.lock(); }

bool JobItemsViewController::isJobGone() const
{
    auto shown = job();
    return shown && shown->isInvalidated();
}

void JobItemsViewController::setJob(const std::shared_ptr<Job>& job)
{
    m_job = job;
    loadJobOutline();
}

void JobItemsViewController::setJobItemDetailViewController(JobItemDetailPane* pane)
{
    m_detailPane = pane;
    if (!pane)
        return;
    if (auto item = selectedJobItem(); BaseObject::isAlive(item))
        pane->setJobItem(item);
}

void JobItemsViewController::setJobItemDetailViewController(QWidget* detail)
{
    setJobItemDetailViewController(dynamic_cast<JobItemDetailPane*>(detail));
}

void JobItemsViewController::insertSection(int index) { m_insertion->insertSection(index); }
void JobItemsViewController::newJobItemAction(QObject*) { m_insertion->newJobItemAction(); }
void JobItemsViewController::duplicateSelectedJobItemAction(QObject*)
{
    m_duplication->duplicateSelectedJobItemAction(true);
}
void JobItemsViewController::duplicateSelectedJobItemWithoutTimingDataAction(QObject*)
{
    m_duplication->duplicateSelectedJobItemAction(false);
}
void JobItemsViewController::deleteSelectedJobItemAction(QObject*) { m_deletion->deleteSelectedJobItemAction(); }
bool JobItemsViewController::canMoveOrCopyToJob(const QMimeData& data, const Job& target, bool copy) const
{
    return OutlineTransfer::canMoveOrCopyToJob(OutlineDragPayload::read(data), target, copy);
}
void JobItemsViewController::moveOrCopyToJob(const QMimeData& data, const std::shared_ptr<Job>& target, bool copy)
{
    m_transfer->moveOrCopyToJob(OutlineDragPayload::read(data), target, copy);
}
void JobItemsViewController::moveOrCopyToJob(const QString& id, const std::shared_ptr<Job>& target, bool copy)
{
    m_transfer->moveOrCopyToJob(id, target, copy);
}
bool JobItemsViewController::validateMenuItem(MenuCommand command, QAction* item)
{
    return m_menus->validateMenuItem(command, item);
}

std::vector<std::shared_ptr<JobItemSection>> JobItemsViewController::sections() const
{
    auto shown = job();
    if (!BaseObject::isAlive(shown))
        return {};
    return shown->sections().toVector();
}

std::shared_ptr<JobTimingItem> JobItemsViewController::currentTimingItem() const
{
    return TimerInfo::shared().runningTimingItem();
}

// Loading and observing

void JobItemsViewController::loadJobOutline()
{
    // The job split view assigns the job and then asks for its outline; one load serves both.
    if (m_loadedThisTurn && m_loadedJob.lock() == job())
        return;
    m_loadedThisTurn = true;
    m_loadedJob = m_job;
    MainQueue::async([this] { m_loadedThisTurn = false; }, this);
    m_jobToken.invalidate();
    invalidateTokens();
    reloadRows(std::nullopt);
    observeJob(job());
}

void JobItemsViewController::reloadOutline(const std::optional<QStringList>& sectionIDs)
{
    // Change sets already queued for the running observations describe the rows before this
    // reload; applied to the live content they would count twice, so the observations start over.
    const bool restart = !sectionIDs && m_sectionsToken.isValid();
    if (restart) {
        m_jobToken.invalidate();
        m_sectionsToken.invalidate();
    }
    reloadRows(sectionIDs);
    if (restart)
        observeJob(job());
}

void JobItemsViewController::reloadRows(const std::optional<QStringList>& sectionIDs)
{
    auto shown = job();
    QStringList ids;
    if (sectionIDs)
        ids = *sectionIDs;
    else if (BaseObject::isAlive(shown))
        ids = idsOf(shown->sections());
    // Every container is unloaded by the reset; the expanded ones are observed anew.
    m_jobItemsTokens.clear();
    m_timingItemsTokens.clear();
    m_model->reset(ids);
    for (int row = 0; row + 1 < m_model->rowCount(); ++row)
        restoreSectionExpansion(m_model->index(row, 0));
    restoreSelection();
    if (m_itemToRevealOnLoad && BaseObject::isAlive(shown) && shown->id() == m_itemToRevealOnLoad->jobID) {
        const QString itemID = m_itemToRevealOnLoad->itemID;
        m_itemToRevealOnLoad.reset();
        const QModelIndex row = m_model->firstIndexOf(itemID);
        if (hasRow(row))
            revealRow(row);
    }
}

void JobItemsViewController::observeJob(const std::shared_ptr<Job>& job)
{
    std::weak_ptr<Job> weakJob = job;
    MainQueue::async(
        [this, weakJob] {
            m_jobToken.invalidate();
            invalidateTokens();
            m_rowsLoadedBeforeInitialNotification = false;
            auto observed = weakJob.lock();
            if (!BaseObject::isAlive(observed)) {
                reloadRows(QStringList());
                return;
            }
            m_jobToken = observed->observe([this](const db::ObjectChange& change) { jobChanged(change); });
            m_sectionsToken = observed->sections().observe(
                [this](const db::CollectionChange& change) { sectionsChanged(change); });
            for (int row = 0; row + 1 < m_model->rowCount(); ++row) {
                const QModelIndex index = m_model->index(row, 0);
                if (m_outlineView->isExpanded(index))
                    if (auto section = JobItemSection::objectWithID(m_model->idAt(index)))
                        observeJobItems(section);
            }
            if (isTracking()) {
                reloadRows(std::nullopt);
                m_rowsLoadedBeforeInitialNotification = true;
            }
        },
        this);
}

void JobItemsViewController::observeJobItems(const std::shared_ptr<JobItemSection>& section)
{
    std::weak_ptr<JobItemSection> weakSection = section;
    MainQueue::async(
        [this, weakSection] {
            auto observed = weakSection.lock();
            if (!BaseObject::isAlive(observed))
                return;
            const QString sectionID = observed->id();
            m_jobItemsTokens[sectionID] = observed->jobItems().observe(
                [this, sectionID](const db::CollectionChange& change) { jobItemsChanged(change, sectionID); });
            for (const QModelIndex& sectionRow : m_model->indexesOf(sectionID)) {
                if (!m_outlineView->isExpanded(sectionRow))
                    continue;
                for (int row = 0; row < m_model->rowCount(sectionRow); ++row) {
                    const QModelIndex itemRow = m_model->index(row, 0, sectionRow);
                    if (m_outlineView->isExpanded(itemRow))
                        if (auto item = JobItem::objectWithID(m_model->idAt(itemRow)))
                            observeTimingItems(item);
                }
            }
        },
        this);
}

void JobItemsViewController::observeTimingItems(const std::shared_ptr<JobItem>& jobItem)
{
    std::weak_ptr<JobItem> weakItem = jobItem;
    MainQueue::async(
        [this, weakItem] {
            auto observed = weakItem.lock();
            if (!BaseObject::isAlive(observed))
                return;
            const QString itemID = observed->id();
            m_timingItemsTokens[itemID] = observed->timingItems().observe(
                [this, itemID](const db::CollectionChange& change) { timingItemsChanged(change, itemID); });
        },
        this);
}

void JobItemsViewController::stopObservingJobItems(const JobItemSection& section)
{
    m_jobItemsTokens.erase(section.id());
    for (const auto& item : section.jobItems())
        m_timingItemsTokens.erase(item->id());
}

void JobItemsViewController::stopObservingTimingItems(const QString& jobItemID) { m_timingItemsTokens.erase(jobItemID); }

void JobItemsViewController::invalidateTokens()
{
    m_sectionsToken.invalidate();
    m_jobItemsTokens.clear();
    m_timingItemsTokens.clear();
}

void JobItemsViewController::jobChanged(const db::ObjectChange& change)
{
    if (change.kind != db::ObjectChange::Kind::Deleted)
        return;
    m_jobToken.invalidate();
    invalidateTokens();
    setJob(nullptr);
}

void JobItemsViewController::sectionsChanged(const db::CollectionChange& change)
{
    switch (change.kind) {
    case db::CollectionChange::Kind::Initial:
        if (m_rowsLoadedBeforeInitialNotification) {
            m_rowsLoadedBeforeInitialNotification = false;
            return;
        }
        reloadRows(change.initial);
        return;
    case db::CollectionChange::Kind::Update:
        if (isJobGone())
            return;
        m_model->applyChange(JobOutlineModel::Level::Sections, QString(), change);
        return;
    case db::CollectionChange::Kind::Error: TESSARY_FATAL(change.error);
    }
}

void JobItemsViewController::jobItemsChanged(const db::CollectionChange& change, const QString& sectionID)
{
    switch (change.kind) {
    case db::CollectionChange::Kind::Initial:
        // Commits between the expansion and the observation are in this content, and only these.
        m_model->syncAll(JobOutlineModel::Level::JobItems, sectionID, change.initial);
        return;
    case db::CollectionChange::Kind::Update:
        if (isJobGone())
            return;
        m_model->applyChange(JobOutlineModel::Level::JobItems, sectionID, change);
        return;
    case db::CollectionChange::Kind::Error: TESSARY_FATAL(change.error);
    }
}

void JobItemsViewController::timingItemsChanged(const db::CollectionChange& change, const QString& jobItemID)
{
    switch (change.kind) {
    case db::CollectionChange::Kind::Initial:
        m_model->syncAll(JobOutlineModel::Level::TimingItems, jobItemID, change.initial);
        return;
    case db::CollectionChange::Kind::Update:
        m_model->applyChange(JobOutlineModel::Level::TimingItems, jobItemID, change);
        return;
    case db::CollectionChange::Kind::Error: TESSARY_FATAL(change.error);
    }
}

// Whichever section becomes first is expanded and observed and never listed as collapsed, so
// its job items stay reachable under its invisible row.
void JobItemsViewController::firstSectionChanged(const QModelIndex& current, const QModelIndex& former)
{
    if (current.isValid()) {
        if (auto section = JobItemSection::objectWithID(m_model->idAt(current))) {
            if (!m_outlineView->isExpanded(current))
                setItemExpanded(current, true);
            saveSectionCollapsed(*section, false);
        }
    }
    m_outlineView->remeasure();
    m_model->rowChanged(current, {Qt::SizeHintRole});
    m_model->rowChanged(former, {Qt::SizeHintRole});
}

// Expansion state

void JobItemsViewController::restoreSectionExpansion(const QModelIndex& sectionRow)
{
    auto section = JobItemSection::objectWithID(m_model->idAt(sectionRow));
    if (!section)
        return;
    auto shown = job();
    if (!m_model->isFirstSection(sectionRow) && BaseObject::isAlive(shown)
        && InterfaceState::collapsedSections(*shown).contains(section->id()))
        return;
    if (m_model->isFirstSection(sectionRow))
        saveSectionCollapsed(*section, false);
    if (!m_outlineView->isExpanded(sectionRow))
        setItemExpanded(sectionRow, true);
    else
        restoreJobItemExpansion(sectionRow);
}

void JobItemsViewController::restoreJobItemExpansion(const QModelIndex& sectionRow)
{
    auto section = JobItemSection::objectWithID(m_model->idAt(sectionRow));
    if (!section)
        return;
    const QStringList expanded = InterfaceState::expandedState(*section);
    if (expanded.isEmpty())
        return;
    for (int row = 0; row < m_model->rowCount(sectionRow); ++row) {
        const QModelIndex itemRow = m_model->index(row, 0, sectionRow);
        if (expanded.contains(m_model->idAt(itemRow)))
            setItemExpanded(itemRow, true);
    }
}

void JobItemsViewController::saveSectionCollapsed(const JobItemSection& section, bool collapsed)
{
    auto shown = job();
    if (!BaseObject::isAlive(shown))
        return;
    QStringList ids = InterfaceState::collapsedSections(*shown);
    if (ids.contains(section.id()) == collapsed)
        return;
    if (collapsed)
        ids << section.id();
    else
        ids.removeAll(section.id());
    InterfaceState::setCollapsedSections(*shown, ids);
}

QStringList JobItemsViewController::expandedJobItemIDs(const QModelIndex& sectionRow) const
{
    QStringList ids;
    for (int row = 0; row < m_model->rowCount(sectionRow); ++row) {
        const QModelIndex itemRow = m_model->index(row, 0, sectionRow);
        if (m_outlineView->isExpanded(itemRow) && JobItem::objectWithID(m_model->idAt(itemRow)))
            ids << m_model->idAt(itemRow);
    }
    return ids;
}

bool JobItemsViewController::shouldCollapse(const QModelIndex& row) const { return !m_model->isFirstSection(row); }

bool JobItemsViewController::setItemExpanded(const QModelIndex& row, bool expand)
{
    const auto kind = m_model->kindAt(row);
    if (kind != JobOutlineModel::Kind::Section && kind != JobOutlineModel::Kind::JobItem)
        return false;
    if (m_outlineView->isExpanded(row) == expand)
        return false;
    const QString id = m_model->idAt(row);
    if (expand) {
        // The rows come from the live list now; an older observation of the same list may still
        // hold change sets from before, which must not reach them.
        if (kind == JobOutlineModel::Kind::Section)
            m_jobItemsTokens.erase(id);
        else
            m_timingItemsTokens.erase(id);
        if (kind == JobOutlineModel::Kind::Section) {
            auto section = JobItemSection::objectWithID(id);
            observeJobItems(section);
            m_model->sync(row, idsOf(section->jobItems()));
        } else {
            auto item = JobItem::objectWithID(id);
            observeTimingItems(item);
            m_model->sync(row, idsOf(item->timingItems()));
        }
        m_outlineView->expand(row);
        // The whole viewport: one row's rectangle would lay out every row first.
        m_outlineView->viewport()->update();
        if (kind == JobOutlineModel::Kind::Section) {
            saveSectionCollapsed(*JobItemSection::objectWithID(id), false);
            restoreJobItemExpansion(row);
        }
        return true;
    }
    if (!shouldCollapse(row))
        return false;
    if (kind == JobOutlineModel::Kind::Section) {
        // Qt re-expands remembered descendants silently, so they close first, unrecorded.
        for (int child = m_model->rowCount(row) - 1; child >= 0; --child) {
            const QModelIndex itemRow = m_model->index(child, 0, row);
            if (m_outlineView->isExpanded(itemRow))
                collapseRow(itemRow);
        }
        auto section = JobItemSection::objectWithID(id);
        stopObservingJobItems(*section);
        auto selected = selectedJobItem();
        auto selectedSection = selected ? selected->section() : nullptr;
        m_model->setLoaded(row, false);
        m_outlineView->collapse(row);
        m_outlineView->viewport()->update();
        if (BaseObject::isAlive(selectedSection) && selectedSection->id() == id)
            m_outlineView->selectionModel()->clearSelection();
        saveSectionCollapsed(*section, true);
        return true;
    }
    collapseRow(row);
    return true;
}

void JobItemsViewController::collapseRow(const QModelIndex& row)
{
    stopObservingTimingItems(m_model->idAt(row));
    m_model->setLoaded(row, false);
    m_outlineView->collapse(row);
    m_outlineView->viewport()->update();
}

void JobItemsViewController::setExpanded(bool expand, const QModelIndex& row)
{
    if (!row.isValid() || !setItemExpanded(row, expand))
        return;
    if (auto item = JobItem::objectWithID(m_model->idAt(row))) {
        auto section = item->section();
        if (BaseObject::isAlive(section))
            InterfaceState::setExpandedState(*section, expandedJobItemIDs(row.parent()));
    }
}

void JobItemsViewController::toggleExpandedStateAction(const QModelIndex& row)
{
    if (!row.isValid())
        return;
    setExpanded(!m_outlineView->isExpanded(row), row);
}

void JobItemsViewController::revealRow(const QModelIndex& row)
{
    if (!row.isValid())
        return;
    QRect rect = m_outlineView->visualRect(row);
    rect.setHeight(rect.height() + JobItemsKeys::kBlankBottomRowHeight);
    const int viewportHeight = m_outlineView->viewport()->height();
    QScrollBar* bar = m_outlineView->verticalScrollBar();
    if (rect.bottom() >= viewportHeight)
        bar->setValue(bar->value() + rect.bottom() - viewportHeight + 1);
    else if (rect.top() < 0)
        bar->setValue(bar->value() + rect.top());
}

bool JobItemsViewController::isTracking() const
{
    return m_dragRunning || QApplication::mouseButtons() != Qt::NoButton;
}

// Selection

bool JobItemsViewController::hasRow(const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        if (!m_outlineView->isExpanded(parent))
            return false;
    return true;
}

QModelIndex JobItemsViewController::selectedRow() const
{
    QItemSelectionModel* selection = m_outlineView->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isSelected(current))
        return current;
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.last();
}

std::shared_ptr<JobItem> JobItemsViewController::selectedJobItem() const
{
    const QModelIndex row = selectedRow();
    if (!row.isValid())
        return nullptr;
    return jobItemForOutlineItem(m_model->idAt(row));
}

std::shared_ptr<JobItem> JobItemsViewController::jobItemForOutlineItem(const QString& id)
{
    if (auto item = JobItem::objectWithID(id))
        return item;
    if (auto timing = JobTimingItem::objectWithID(id))
        return aliveOrNone(timing->jobItem());
    return nullptr;
}

std::shared_ptr<JobItemSection> JobItemsViewController::sectionForOutlineItem(const QString& id)
{
    if (auto section = JobItemSection::objectWithID(id))
        return section;
    if (auto item = jobItemForOutlineItem(id))
        return aliveOrNone(item->section());
    return nullptr;
}

std::shared_ptr<JobItemSection> JobItemsViewController::sectionForRow(const QModelIndex& row) const
{
    return row.isValid() ? sectionForOutlineItem(m_model->idAt(row)) : nullptr;
}

void JobItemsViewController::selectRowAlone(const QModelIndex& row)
{
    m_outlineView->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void JobItemsViewController::showJobSettingsInDetailPane()
{
    if (!m_detailPane)
        return;
    m_detailPane->setJobItem(nullptr);
    m_detailPane->setJob(job());
    m_detailPane->showJobSettings();
}

void JobItemsViewController::restoreSelection()
{
    auto shown = job();
    if (!BaseObject::isAlive(shown)) {
        m_outlineView->selectionModel()->clearSelection();
        return;
    }
    const std::optional<QString> stored = InterfaceState::selectedJobListID(*shown);
    const QModelIndex row = stored ? m_model->firstIndexOf(*stored) : QModelIndex();
    if (hasRow(row) && (m_model->flags(row) & Qt::ItemIsSelectable))
        selectRowAlone(row);
    else
        showJobSettingsInDetailPane();
    selectFirstJobItemIfNoneSelected();
}

void JobItemsViewController::selectFirstJobItemIfNoneSelected()
{
    if (m_outlineView->selectionModel()->hasSelection())
        return;
    const QModelIndex first = m_model->firstSection();
    if (!first.isValid() || !JobItemSection::objectWithID(m_model->idAt(first)))
        return;
    const QModelIndex item = m_model->index(0, 0, first);
    if (hasRow(item) && JobItem::objectWithID(m_model->idAt(item)))
        selectRowAlone(item);
}

void JobItemsViewController::outlineViewSelectionDidChange()
{
    if (m_isMovingJobItems)
        return;
    const QModelIndex row = selectedRow();
    auto item = row.isValid() ? JobItem::objectWithID(m_model->idAt(row)) : nullptr;
    auto section = item ? aliveOrNone(item->section()) : nullptr;
    auto itemJob = section ? aliveOrNone(section->job()) : nullptr;
    if (itemJob) {
        // Unchanged, it is not written again: each write saves the defaults file.
        if (InterfaceState::selectedJobListID(*itemJob) != item->id())
            InterfaceState::setSelectedJobListID(*itemJob, item->id());
        NotificationCenter::defaultCenter().post(AppKeys::selectedTimingItemChangedNotification, item->id());
        return;
    }
    NotificationCenter::defaultCenter().post(AppKeys::selectedTimingItemChangedNotification);
    showJobSettingsInDetailPane();
}

std::optional<JobItemsViewController::LastLiveRow> JobItemsViewController::lastLiveRow() const
{
    QModelIndex row = m_model->index(m_model->rowCount() - 1, 0);
    while (row.isValid() && m_outlineView->isExpanded(row) && m_model->rowCount(row) > 0)
        row = m_model->index(m_model->rowCount(row) - 1, 0, row);
    for (; row.isValid(); row = m_outlineView->indexAbove(row)) {
        const auto kind = m_model->kindAt(row);
        if (kind == JobOutlineModel::Kind::JobItem)
            return LastLiveRow{row.row(), m_outlineView->visualRect(row).bottom() + 1, JobItemsKeys::kJobItemRowHeight};
        if (kind == JobOutlineModel::Kind::Section)
            return LastLiveRow{-1, m_outlineView->visualRect(row).bottom() + 1, JobItemsKeys::kJobItemRowHeight};
    }
    return std::nullopt;
}

void JobItemsViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (auto item = selectedJobItem(); BaseObject::isAlive(item)) {
        NotificationCenter::defaultCenter().post(AppKeys::selectedTimingItemChangedNotification, item->id());
        return;
    }
    if (BaseObject::isAlive(job()))
        showJobSettingsInDetailPane();
}

} // namespace tessary
