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

bool OutlineTransfer::canMoveOrCopyToJob(const OutlineDragPayload& payload, const Job& target, bool copy)
{
    QString id = payload.firstID(OutlineDragPayload::Kind::JobItem);
    if (id.isEmpty())
        id = payload.firstID(OutlineDragPayload::Kind::Section);
    return !id.isEmpty() && canMoveOrCopyToJob(id, target, copy);
}

void OutlineTransfer::moveOrCopyToJob(const QString& id, const std::shared_ptr<Job>& target, bool copy)
{
    using Kind = OutlineDragPayload::Kind;
    OutlineDragPayload payload;
    payload.rows.push_back({JobItem::objectWithID(id) ? Kind::JobItem : Kind::Section, id});
    moveOrCopyToJob(payload, target, copy);
}

void OutlineTransfer::moveOrCopyToJob(const OutlineDragPayload& payload, const std::shared_ptr<Job>& target, bool copy)
{
    if (!target)
        return;
    deliverPendingChanges();
    // The kind the drag was answered for goes: job items when there are any.
    const auto kind = payload.hasJobItems() ? OutlineDragPayload::Kind::JobItem : OutlineDragPayload::Kind::Section;
    std::vector<std::shared_ptr<JobItem>> items;
    std::vector<std::shared_ptr<JobItemSection>> sections;
    QStringList seen;
    for (const auto& row : payload.rows) {
        // Each object is asked on its own; one listed twice goes once.
        if (row.kind != kind || seen.contains(row.id) || !canMoveOrCopyToJob(row.id, *target, copy))
            continue;
        seen << row.id;
        if (kind == OutlineDragPayload::Kind::JobItem) {
            if (auto item = JobItem::objectWithID(row.id))
                items.push_back(item);
        } else if (auto section = JobItemSection::objectWithID(row.id)) {
            sections.push_back(section);
        }
    }
    if (items.empty() && sections.empty())
        return;
    if (!items.empty())
        moveOrCopyJobItems(items, target, copy);
    else
        moveOrCopySections(sections, target, copy);
    if (target == m_controller.job())
        m_controller.setDragWasDroppedInShownJob(true);
    if (!copy && TimerInfo::shared().currentTimingItemID())
        NotificationCenter::defaultCenter().post(AppKeys::activeTimingItemChangedNotification,
                                                 *TimerInfo::shared().currentTimingItemID());
}

void OutlineTransfer::moveOrCopyJobItems(const std::vector<std::shared_ptr<JobItem>>& items,
                                         const std::shared_ptr<Job>& target, bool copy)
{
    struct Moving {
        std::shared_ptr<JobItem> item;
        std::shared_ptr<JobItemSection> section;
        bool rowVisible = false;
        bool wasExpanded = false;
        std::shared_ptr<JobItem> placed;
    };
    JobOutlineModel& model = *m_controller.model();
    JobOutlineView& view = *m_controller.outlineView();
    const auto shownSections = m_controller.sections();
    const bool targetShown = target == m_controller.job();
    const auto selected = m_controller.selectedJobItem();
    std::shared_ptr<JobItemSection> selectedSection;
    QStringList selectedSectionItems;
    std::vector<Moving> moving;
    QStringList tokenSections;
    for (const auto& item : items) {
        auto section = aliveOrNone(item->section());
        if (!section || section->jobItems().indexOf(item) < 0)
            continue;
        const bool sectionShown = std::find(shownSections.begin(), shownSections.end(), section) != shownSections.end();
        const QModelIndex sectionRow = sectionShown ? model.firstIndexOf(section->id()) : QModelIndex();
        Moving entry{item, section, false, false, nullptr};
        entry.rowVisible = !copy && sectionRow.isValid() && view.isExpanded(sectionRow);
        const QModelIndex itemRow = model.firstIndexOf(item->id());
        entry.wasExpanded = sectionShown ? itemRow.isValid() && view.isExpanded(itemRow)
                                         : InterfaceState::expandedState(*section).contains(item->id());
        if (entry.rowVisible && item == selected) {
            selectedSection = section;
            selectedSectionItems = objectIDs(section->jobItems());
        }
        tokenSections << section->id();
        moving.push_back(std::move(entry));
    }
    if (moving.empty())
        return;
    if (!target->sections().isEmpty())
        tokenSections << target->sections().at(0)->id();
    for (const Moving& entry : moving)
        if (entry.rowVisible)
            m_controller.stopObservingTimingItems(entry.item->id());
    m_controller.setMovingJobItems(true);

    // Each lands at the top, so the last goes first and they end in the order given.
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    for (auto entry = moving.rbegin(); entry != moving.rend(); ++entry) {
        entry->placed = entry->item;
        if (copy) {
            entry->placed = JobItem::create(*target->firstSection(database), database, 0);
            entry->item->duplicate(*entry->placed, database, true);
        } else {
            entry->item->move(*target, database);
        }
    }
    db::TokenList skipped;
    for (const QString& id : tokenSections)
        if (const auto* token = m_controller.jobItemsToken(id); token && token->isValid())
            skipped.push_back(token);
    database.commitWrite(skipped);

    bool anyVisible = false;
    for (const Moving& entry : moving) {
        if (!entry.rowVisible)
            continue;
        anyVisible = true;
        const QModelIndex sectionRow = model.firstIndexOf(entry.section->id());
        const int cached = sectionRow.isValid() ? static_cast<int>(model.childIDs(sectionRow).indexOf(entry.item->id())) : -1;
        if (cached >= 0)
            model.removeAt(sectionRow, cached);
    }
    if (targetShown) {
        auto newSection = aliveOrNone(moving.front().placed->section());
        const QModelIndex newRow = newSection ? model.firstIndexOf(newSection->id()) : QModelIndex();
        if (newRow.isValid() && view.isExpanded(newRow)) {
            const QStringList cached = model.childIDs(newRow);
            QStringList arriving;
            for (const Moving& entry : moving)
                if (!cached.contains(entry.placed->id()))
                    arriving << entry.placed->id();
            if (!arriving.isEmpty())
                model.insertIDs(newRow, 0, arriving);
        }
    }
    if (!copy) {
        for (const Moving& entry : moving) {
            const QString& id = entry.item->id();
            auto newSection = aliveOrNone(entry.placed->section());
            if (entry.wasExpanded && newSection) {
                InterfaceState::setExpandedState(*newSection, InterfaceState::expandedState(*newSection) << id);
                if (targetShown)
                    m_controller.setItemExpanded(model.firstIndexOf(id), true);
            }
            QStringList former = InterfaceState::expandedState(*entry.section);
            former.removeAll(id);
            storeExpandedState(*entry.section, former);
        }
    }
    m_controller.setMovingJobItems(false);

    if (!anyVisible && !targetShown)
        return;
    auto select = [&](const QModelIndex& row) {
        view.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    if (targetShown) {
        const QModelIndex row = model.firstIndexOf(moving.front().placed->id());
        if (row.isValid())
            select(row);
    } else if (selectedSection) {
        // The nearest job item above the selected one that stayed, else the section's new first.
        const QStringList left = objectIDs(selectedSection->jobItems());
        QString chosen = left.isEmpty() ? QString() : left.first();
        for (qsizetype i = selectedSectionItems.indexOf(selected->id()) - 1; i >= 0; --i)
            if (left.contains(selectedSectionItems.at(i))) {
                chosen = selectedSectionItems.at(i);
                break;
            }
        const QModelIndex row = chosen.isEmpty() ? QModelIndex() : model.firstIndexOf(chosen);
        if (row.isValid())
            select(row);
        else
            view.selectionModel()->clearSelection();
    }
    if (!view.selectionModel()->hasSelection())
        m_controller.outlineViewSelectionDidChange();
}

void OutlineTransfer::moveOrCopySections(const std::vector<std::shared_ptr<JobItemSection>>& sections,
                                         const std::shared_ptr<Job>& target, bool copy)
{
    struct Moving {
        std::shared_ptr<JobItemSection> section;
        std::shared_ptr<Job> source;
        bool shown = false;
        bool wasCollapsed = false;
        std::shared_ptr<JobItemSection> placed;
    };
    JobOutlineModel& model = *m_controller.model();
    JobOutlineView& view = *m_controller.outlineView();
    const auto shownSections = m_controller.sections();
    const bool targetShown = target == m_controller.job();
    const bool shownWasEmpty = shownSections.empty();
    std::vector<Moving> moving;
    for (const auto& section : sections) {
        auto source = aliveOrNone(section->job());
        if (!source)
            continue;
        Moving entry{section, source, false, false, nullptr};
        entry.shown = !copy && std::find(shownSections.begin(), shownSections.end(), section) != shownSections.end();
        const QModelIndex row = entry.shown ? model.firstIndexOf(section->id()) : QModelIndex();
        entry.wasCollapsed = entry.shown ? !(row.isValid() && view.isExpanded(row))
                                         : InterfaceState::collapsedSections(*source).contains(section->id());
        moving.push_back(std::move(entry));
    }
    if (moving.empty())
        return;
    for (const Moving& entry : moving)
        if (entry.shown)
            m_controller.stopObservingJobItems(*entry.section);

    // Each lands right after the first section, so the last goes first.
    const db::TokenList skipped = skipping(m_controller.sectionsToken());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    for (auto entry = moving.rbegin(); entry != moving.rend(); ++entry) {
        entry->placed = entry->section;
        if (copy) {
            target->firstSection(database);
            entry->placed = JobItemSection::create(*target, database, 1);
            entry->section->duplicate(*entry->placed, database, true);
        } else {
            entry->section->move(*target, database);
        }
    }
    database.commitWrite(skipped);

    if (targetShown && shownWasEmpty) {
        m_controller.reloadOutline();
    } else {
        for (const Moving& entry : moving) {
            const QModelIndex row = entry.shown ? model.firstIndexOf(entry.section->id()) : QModelIndex();
            if (row.isValid())
                model.removeAt({}, row.row());
        }
        if (targetShown) {
            const auto live = target->sections();
            for (const Moving& entry : moving) {
                const int at = live.indexOf(entry.placed);
                if (at >= 0 && !model.childIDs({}).contains(entry.placed->id()))
                    model.insertIDs({}, cachedRowFor(model, {}, objectIDs(live), at), {entry.placed->id()});
            }
        }
    }
    for (const Moving& entry : moving) {
        if (!copy) {
            QStringList sourceCollapsed = InterfaceState::collapsedSections(*entry.source);
            sourceCollapsed.removeAll(entry.section->id());
            storeCollapsedSections(*entry.source, sourceCollapsed);
            if (entry.wasCollapsed)
                InterfaceState::setCollapsedSections(*target, InterfaceState::collapsedSections(*target) << entry.section->id());
        }
        if (targetShown && (copy || !entry.wasCollapsed))
            m_controller.setItemExpanded(model.firstIndexOf(entry.placed->id()), true);
    }
}

} // namespace tessary
