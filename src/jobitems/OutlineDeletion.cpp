#include "jobitems/OutlineDeletion.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "app/ClientListController.h"
#include "controls/Alert.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/OutlinePatching.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Preferences.h"
#include "model/TimerInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>

namespace tessary {

namespace {
UndoManager* undoManager()
{
    AppDelegate* delegate = AppDelegate::shared();
    return delegate ? delegate->undoManager() : nullptr;
}

void reveal(const std::shared_ptr<Job>& job)
{
    if (AppDelegate* delegate = AppDelegate::shared())
        if (ClientListController* clientList = delegate->clientListViewController())
            clientList->reveal(job);
}

// Both texts quote the title the user typed; the alert shows them plainly.
bool confirmDeletion(const QString& question, const QString& title)
{
    const QString quoted = QLatin1Char('"') + title + QLatin1Char('"');
    Alert alert;
    alert.setStyle(Alert::Style::Critical);
    alert.setMessageText(JobItemsKeys::deleteButton + QLatin1Char(' ') + quoted + QLatin1Char('?'));
    alert.setInformativeText(question + QLatin1Char(' ') + quoted + QLatin1Char('?'));
    QAbstractButton* remove = alert.addButton(JobItemsKeys::deleteButton);
    alert.addButton(JobItemsKeys::cancelButton);
    return alert.runModal() == remove;
}

void selectAlone(JobOutlineView& view, const QModelIndex& row)
{
    view.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
} // namespace

OutlineDeletion::~OutlineDeletion()
{
    if (UndoManager* undo = undoManager())
        undo->removeAllActions(this);
}

std::shared_ptr<BaseObject> OutlineDeletion::trashableObject(const QString& id)
{
    if (auto section = JobItemSection::objectWithID(id))
        return section;
    if (auto item = JobItem::objectWithID(id))
        return item;
    return JobTimingItem::objectWithID(id);
}

QString OutlineDeletion::actionName(const BaseObject& object)
{
    QLatin1StringView kind = JobItemsKeys::jobItemKind;
    if (dynamic_cast<const JobItemSection*>(&object))
        kind = JobItemsKeys::sectionKind;
    else if (auto* timing = dynamic_cast<const JobTimingItem*>(&object))
        kind = timing->isTimingAdjustment() ? JobItemsKeys::timingAdjustmentKind : JobItemsKeys::timingItemKind;
    return JobItemsKeys::deletePrefix + kind;
}

void OutlineDeletion::deleteSelectedJobItemAction() { deleteRow(m_controller.selectedRow()); }

void OutlineDeletion::contextMenuDeleteAction() { deleteRow(m_controller.outlineView()->rightClickedRow()); }

void OutlineDeletion::deleteRow(const QModelIndex& row)
{
    if (!row.isValid())
        return;
    auto object = trashableObject(m_controller.model()->idAt(row));
    if (auto section = std::dynamic_pointer_cast<JobItemSection>(object))
        deleteSection(section);
    else if (auto item = std::dynamic_pointer_cast<JobItem>(object))
        deleteJobItem(item);
    else if (auto timing = std::dynamic_pointer_cast<JobTimingItem>(object))
        deleteTimingItem(timing);
}

void OutlineDeletion::deleteSection(const std::shared_ptr<JobItemSection>& section)
{
    if (m_controller.sections().size() == 1)
        QApplication::beep();
    if (Preferences::deleteJobSectionWarning() && !confirmDeletion(JobItemsKeys::askDeleteSection, section->title()))
        return;
    // The alert ran its own event loop: the section may be gone by now.
    if (BaseObject::isAlive(section))
        trashSection(section);
}

void OutlineDeletion::deleteJobItem(const std::shared_ptr<JobItem>& jobItem)
{
    if (Preferences::deleteJobItemWarning() && !confirmDeletion(JobItemsKeys::askDeleteJobItem, jobItem->title()))
        return;
    if (BaseObject::isAlive(jobItem))
        trashJobItem(jobItem);
}

void OutlineDeletion::stopTimerIfRunningIn(const BaseObject& object)
{
    const auto& runningID = TimerInfo::shared().currentTimingItemID();
    if (!runningID)
        return;
    auto running = JobTimingItem::objectWithID(*runningID);
    if (running && running->belongs(&object))
        NotificationCenter::defaultCenter().post(AppKeys::stopTimerNotification);
}

void OutlineDeletion::trashSection(const std::shared_ptr<JobItemSection>& section)
{
    stopTimerIfRunningIn(*section);
    deliverPendingChanges();
    db::Database& database = db::Database::defaultDatabase();
    JobOutlineModel* model = m_controller.model();
    const auto sections = m_controller.sections();
    if (std::find(sections.begin(), sections.end(), section) != sections.end()) {
        const QModelIndex row = model->firstIndexOf(section->id());
        const db::TokenList skipped = skipping(m_controller.sectionsToken());
        database.beginWrite();
        if (row.isValid())
            model->removeAt({}, row.row());
        m_controller.stopObservingJobItems(*section);
        section->moveToTrash();
        database.commitWrite(skipped);
    } else {
        database.write([&] { section->moveToTrash(); });
    }
    registerUndo(section);
}

void OutlineDeletion::trashJobItem(const std::shared_ptr<JobItem>& jobItem)
{
    stopTimerIfRunningIn(*jobItem);
    deliverPendingChanges();
    auto section = aliveOrNone(jobItem->section());
    if (!section)
        return;
    db::Database& database = db::Database::defaultDatabase();
    JobOutlineModel* model = m_controller.model();
    const auto sections = m_controller.sections();
    const QModelIndex sectionRow = model->firstIndexOf(section->id());
    const bool shown = std::find(sections.begin(), sections.end(), section) != sections.end()
                       && m_controller.outlineView()->isExpanded(sectionRow);
    if (!shown) {
        database.write([&] { jobItem->moveToTrash(); });
        registerUndo(jobItem);
        return;
    }
    const std::optional<int> index = jobItem->indexInSection();
    if (!index)
        return;
    const db::TokenList skipped = skipping(m_controller.jobItemsToken(section->id()));
    database.beginWrite();
    const int row = static_cast<int>(model->childIDs(sectionRow).indexOf(jobItem->id()));
    if (row >= 0)
        model->removeAt(sectionRow, row);
    m_controller.stopObservingTimingItems(jobItem->id());
    jobItem->moveToTrash();
    database.commitWrite(skipped);
    registerUndo(jobItem);
    selectNeighbour(*section, *index);
}

void OutlineDeletion::selectNeighbour(const JobItemSection& section, int formerIndex)
{
    const int k = formerIndex >= 2 ? formerIndex : 1;
    const auto items = section.jobItems();
    JobOutlineView& view = *m_controller.outlineView();
    if (k > items.count()) {
        view.selectionModel()->clearSelection();
        return;
    }
    const QModelIndex row = m_controller.model()->firstIndexOf(items.at(k - 1)->id());
    if (row.isValid())
        selectAlone(view, row);
}

void OutlineDeletion::deleteTimingItem(const std::shared_ptr<JobTimingItem>& timingItem)
{
    stopTimerIfRunningIn(*timingItem);
    deliverPendingChanges();
    auto jobItem = aliveOrNone(timingItem->jobItem());
    if (!jobItem)
        return;
    db::Database& database = db::Database::defaultDatabase();
    JobOutlineModel* model = m_controller.model();
    const QModelIndex itemRow = model->firstIndexOf(jobItem->id());
    const bool sameJob = jobItem->job() == m_controller.job();
    if (!sameJob || !itemRow.isValid() || !m_controller.outlineView()->isExpanded(itemRow)) {
        database.write([&] { timingItem->moveToTrash(); });
        registerUndo(timingItem);
        return;
    }
    if (!timingItem->indexInJobItem())
        return;
    const db::TokenList skipped = skipping(m_controller.timingItemsToken(jobItem->id()));
    const int row = static_cast<int>(model->childIDs(itemRow).indexOf(timingItem->id()));
    if (row >= 0)
        model->removeAt(itemRow, row);
    database.beginWrite();
    timingItem->moveToTrash();
    database.commitWrite(skipped);
    registerUndo(timingItem);
}

void OutlineDeletion::registerUndo(const std::shared_ptr<BaseObject>& object)
{
    UndoManager* undo = undoManager();
    if (!undo)
        return;
    const QString name = actionName(*object);
    QPointer<JobItemsViewController> controller = &m_controller;
    undo->registerUndo(this, [this, controller, object, name] {
        if (controller)
            restoreDeletedObject(object, name);
    });
    undo->setActionName(name);
}

void OutlineDeletion::restoreDeletedObject(const std::shared_ptr<BaseObject>& object, const QString& actionName)
{
    deliverPendingChanges();
    if (!BaseObject::isAlive(object))
        return;
    auto* trashable = dynamic_cast<Trashable*>(object.get());
    std::shared_ptr<JobItemSection> section = std::dynamic_pointer_cast<JobItemSection>(object);
    std::shared_ptr<JobItem> jobItem = std::dynamic_pointer_cast<JobItem>(object);
    auto timingItem = std::dynamic_pointer_cast<JobTimingItem>(object);
    if (timingItem) {
        jobItem = aliveOrNone(timingItem->jobItem());
        if (!jobItem) {
            QApplication::beep();
            return;
        }
    }
    if (jobItem)
        section = jobItem->section();
    auto job = section ? aliveOrNone(section->job()) : nullptr;
    if (!trashable || !BaseObject::isAlive(section) || !job) {
        QApplication::beep();
        return;
    }
    if (job == m_controller.job()) {
        restoreInShownJob(object, section, jobItem);
    } else {
        bool restored = false;
        db::Database::defaultDatabase().write([&] { restored = trashable->restoreFromTrash(); });
        if (!restored) {
            QApplication::beep();
            return;
        }
        if (jobItem) {
            InterfaceState::setSelectedJobListID(*job, jobItem->id());
            QStringList collapsed = InterfaceState::collapsedSections(*job);
            collapsed.removeAll(section->id());
            InterfaceState::setCollapsedSections(*job, collapsed);
            if (timingItem) {
                QStringList expanded = InterfaceState::expandedState(*section);
                if (!expanded.contains(jobItem->id())) {
                    expanded << jobItem->id();
                    InterfaceState::setExpandedState(*section, expanded);
                }
            }
        }
        m_controller.setItemToRevealOnLoad(JobItemsViewController::ItemToReveal{job->id(), object->id()});
        reveal(job);
    }
    if (UndoManager* undo = undoManager()) {
        QPointer<JobItemsViewController> controller = &m_controller;
        undo->registerUndo(this, [this, controller, object] {
            if (controller)
                redoDelete(object);
        });
        undo->setActionName(actionName);
    }
}

void OutlineDeletion::restoreInShownJob(const std::shared_ptr<BaseObject>& object,
                                        const std::shared_ptr<JobItemSection>& section,
                                        const std::shared_ptr<JobItem>& jobItem)
{
    auto* trashable = dynamic_cast<Trashable*>(object.get());
    JobOutlineModel* model = m_controller.model();
    JobOutlineView& view = *m_controller.outlineView();
    const bool isSection = object == section;
    const bool isJobItem = !isSection && object == jobItem;
    const db::NotificationToken* token = isSection  ? m_controller.sectionsToken()
                                         : isJobItem ? m_controller.jobItemsToken(section->id())
                                                     : m_controller.timingItemsToken(jobItem->id());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    const bool restored = trashable->restoreFromTrash();
    database.commitWrite(skipping(token));
    if (!restored) {
        QApplication::beep();
        return;
    }
    reveal(section->job());
    const int index = static_cast<int>(trashable->trashedIndex());
    if (isSection) {
        if (!model->childIDs({}).contains(section->id()))
            model->insertIDs({}, cachedRowFor(*model, {}, objectIDs(m_controller.sections()), index), {section->id()});
        m_controller.restoreSectionExpansion(model->firstIndexOf(section->id()));
    } else {
        const QModelIndex parent = model->firstIndexOf(isJobItem ? section->id() : jobItem->id());
        if (parent.isValid() && view.isExpanded(parent) && !model->childIDs(parent).contains(object->id())) {
            const QStringList live = isJobItem ? objectIDs(section->jobItems()) : objectIDs(jobItem->timingItems());
            model->insertIDs(parent, cachedRowFor(*model, parent, live, index), {object->id()});
        }
        m_controller.setItemExpanded(model->firstIndexOf(section->id()), true);
        const QModelIndex itemRow = model->firstIndexOf(jobItem->id());
        if (!isJobItem || InterfaceState::expandedState(*section).contains(jobItem->id()))
            m_controller.setItemExpanded(itemRow, true);
        if (itemRow.isValid())
            selectAlone(view, itemRow);
    }
    const QModelIndex row = model->firstIndexOf(object->id());
    if (row.isValid())
        m_controller.revealRow(row);
}

void OutlineDeletion::redoDelete(const std::shared_ptr<BaseObject>& object)
{
    // Deleted for good meanwhile: nothing to trash again.
    if (!BaseObject::isAlive(object))
        return;
    if (auto section = std::dynamic_pointer_cast<JobItemSection>(object)) {
        if (m_controller.sections().size() == 1)
            QApplication::beep();
        trashSection(section);
    } else if (auto item = std::dynamic_pointer_cast<JobItem>(object)) {
        trashJobItem(item);
    } else if (auto timing = std::dynamic_pointer_cast<JobTimingItem>(object)) {
        deleteTimingItem(timing);
    }
}

} // namespace tessary
