#include "jobitems/OutlineTransfer.h"
#include "app/AppKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/OutlinePatching.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/TimerInfo.h"
#include "platform/NotificationCenter.h"
#include <QItemSelectionModel>

namespace tessary {

bool OutlineTransfer::canMoveOrCopyToJob(const QString& id, const Job& target, bool copy)
{
    if (target.isInvalidated() || target.isJobFolder() || !target.isEditable())
        return false;
    std::shared_ptr<Job> source;
    if (auto item = JobItem::objectWithID(id)) {
        source = item->job();
    } else if (auto section = JobItemSection::objectWithID(id)) {
        source = aliveOrNone(section->job());
        if (source && source->sections().indexOf(section) == 0)
            return false;
    }
    if (!BaseObject::isAlive(source) || source.get() == &target)
        return false;
    return copy || source->isEditable();
}

void OutlineTransfer::moveOrCopyToJob(const QString& id, const std::shared_ptr<Job>& target, bool copy)
{
    if (!target || !canMoveOrCopyToJob(id, *target, copy))
        return;
    if (auto item = JobItem::objectWithID(id))
        moveOrCopyJobItem(item, target, copy);
    else if (auto section = JobItemSection::objectWithID(id))
        moveOrCopySection(section, target, copy);
    if (target == m_controller.job())
        m_controller.setDragWasDroppedInShownJob(true);
    if (!copy && TimerInfo::shared().currentTimingItemID())
        NotificationCenter::defaultCenter().post(AppKeys::activeTimingItemChangedNotification,
                                                 *TimerInfo::shared().currentTimingItemID());
}

void OutlineTransfer::moveOrCopyJobItem(const std::shared_ptr<JobItem>& item, const std::shared_ptr<Job>& target, bool copy)
{
    auto section = aliveOrNone(item->section());
    if (!section || section->jobItems().indexOf(item) < 0)
        return;
    const int index = section->jobItems().indexOf(item);
    JobOutlineModel& model = *m_controller.model();
    JobOutlineView& view = *m_controller.outlineView();
    const auto shownSections = m_controller.sections();
    const bool sectionShown = std::find(shownSections.begin(), shownSections.end(), section) != shownSections.end();
    const QModelIndex sectionRow = sectionShown ? model.firstIndexOf(section->id()) : QModelIndex();
    const bool rowVisible = !copy && sectionRow.isValid() && view.isExpanded(sectionRow);
    const bool targetShown = target == m_controller.job();
    const bool wasSelected = rowVisible && m_controller.selectedJobItem() == item;
    const QModelIndex itemRow = model.firstIndexOf(item->id());
    const bool wasExpanded = sectionShown ? itemRow.isValid() && view.isExpanded(itemRow)
                                          : InterfaceState::expandedState(*section).contains(item->id());
    QStringList tokenSections{section->id()};
    if (!target->sections().isEmpty())
        tokenSections << target->sections().at(0)->id();
    if (rowVisible)
        m_controller.stopObservingTimingItems(item->id());
    m_controller.setMovingJobItems(true);

    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    std::shared_ptr<JobItem> placed = item;
    if (copy) {
        placed = JobItem::create(*target->firstSection(database), database, 0);
        item->duplicate(*placed, database, true);
    } else {
        item->move(*target, database);
    }
    db::TokenList skipped;
    for (const QString& id : tokenSections)
        if (const auto* token = m_controller.jobItemsToken(id); token && token->isValid())
            skipped.push_back(token);
    database.commitWrite(skipped);

    if (rowVisible && sectionRow.isValid()) {
        const int cached = static_cast<int>(model.childIDs(sectionRow).indexOf(item->id()));
        if (cached >= 0)
            model.removeAt(sectionRow, cached);
    }
    auto newSection = aliveOrNone(placed->section());
    if (targetShown && newSection) {
        const QModelIndex newRow = model.firstIndexOf(newSection->id());
        if (newRow.isValid() && view.isExpanded(newRow) && !model.childIDs(newRow).contains(placed->id()))
            model.insertIDs(newRow, 0, {placed->id()});
    }
    if (!copy && newSection) {
        if (wasExpanded) {
            InterfaceState::setExpandedState(*newSection, InterfaceState::expandedState(*newSection) << item->id());
            if (targetShown)
                m_controller.setItemExpanded(model.firstIndexOf(item->id()), true);
        }
        QStringList former = InterfaceState::expandedState(*section);
        former.removeAll(item->id());
        InterfaceState::setExpandedState(*section, former);
    }
    m_controller.setMovingJobItems(false);

    if (!rowVisible && !targetShown)
        return;
    auto select = [&](const QModelIndex& row) {
        view.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    if (targetShown) {
        const QModelIndex row = model.firstIndexOf(placed->id());
        if (row.isValid())
            select(row);
    } else if (wasSelected) {
        const auto left = section->jobItems();
        const QModelIndex row = left.isEmpty() ? QModelIndex() : model.firstIndexOf(left.at(std::max(index - 1, 0))->id());
        if (row.isValid())
            select(row);
        else
            view.selectionModel()->clearSelection();
    }
    if (!view.selectionModel()->hasSelection())
        m_controller.outlineViewSelectionDidChange();
}

void OutlineTransfer::moveOrCopySection(const std::shared_ptr<JobItemSection>& section, const std::shared_ptr<Job>& target,
                                        bool copy)
{
    auto source = aliveOrNone(section->job());
    if (!source)
        return;
    JobOutlineModel& model = *m_controller.model();
    JobOutlineView& view = *m_controller.outlineView();
    const auto shownSections = m_controller.sections();
    const bool shown = !copy && std::find(shownSections.begin(), shownSections.end(), section) != shownSections.end();
    const bool targetShown = target == m_controller.job();
    const bool shownWasEmpty = shownSections.empty();
    const QModelIndex row = shown ? model.firstIndexOf(section->id()) : QModelIndex();
    const bool wasCollapsed = shown ? !(row.isValid() && view.isExpanded(row))
                                    : InterfaceState::collapsedSections(*source).contains(section->id());
    if (shown)
        m_controller.stopObservingJobItems(*section);

    const db::TokenList skipped = skipping(m_controller.sectionsToken());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    std::shared_ptr<JobItemSection> placed = section;
    if (copy) {
        target->firstSection(database);
        placed = JobItemSection::create(*target, database, 1);
        section->duplicate(*placed, database, true);
    } else {
        section->move(*target, database);
    }
    database.commitWrite(skipped);

    if (targetShown && shownWasEmpty) {
        m_controller.reloadOutline();
    } else {
        if (row.isValid())
            model.removeAt({}, row.row());
        if (targetShown && !model.childIDs({}).contains(placed->id())) {
            const auto sections = target->sections();
            const int at = sections.indexOf(placed);
            if (at >= 0)
                model.insertIDs({}, cachedRowFor(model, {}, objectIDs(sections), at), {placed->id()});
        }
    }
    if (!copy) {
        QStringList sourceCollapsed = InterfaceState::collapsedSections(*source);
        sourceCollapsed.removeAll(section->id());
        InterfaceState::setCollapsedSections(*source, sourceCollapsed);
        if (wasCollapsed)
            InterfaceState::setCollapsedSections(*target, InterfaceState::collapsedSections(*target) << section->id());
    }
    if (targetShown && (copy || !wasCollapsed))
        m_controller.setItemExpanded(model.firstIndexOf(placed->id()), true);
}

} // namespace tessary
