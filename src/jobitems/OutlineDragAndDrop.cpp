/*
 * Turns mouse and drag events of the outline's viewport into moves and copies of sections and job
 * items. A press and a long enough move start a drag whose payload lists rows by id. While it
 * hovers, the pointer position becomes a proposed place, which validation keeps, shifts or turns
 * down, and the indicator shows the result. The drop runs the same validation, then changes the
 * data in one database write. The outline's rows are patched by hand beside that write, so the
 * matching notification tokens are handed to the commit as skipped; data and row changes must
 * therefore stay in step.
 */
#include "jobitems/OutlineDragAndDrop.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "app/ClientListController.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/OutlinePatching.h"
#include "jobitems/OutlineTransfer.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/TimerInfo.h"
#include "platform/NotificationCenter.h"
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <map>
#include <QMimeData>

namespace tessary {

// Carried from row to row through one drop. The insertion index moves on past each placed row, so
// the rows end up in payload order. The remaining fields collect work that has to wait until the
// data of the whole drop has changed.
struct OutlineDragAndDrop::DropState {
    int insertion = 0;
    QStringList toExpand;
    QStringList toSelect;
    // Ids of the sections whose job item lists were changed; their tokens are skipped at the
    // commit because the rows are patched separately.
    QStringList tokenSections;
    // Sections whose list of expanded job items has to be saved again once the rows are in place
    // and reopened.
    std::map<QString, std::shared_ptr<JobItemSection>> toStore;
    bool movedFromAnotherJob = false;
    // Job-item rows patched once for the whole drop: the ids leaving each shown section, and the
    // ids placed in the target, which end as one block.
    std::map<QString, QStringList> leaving;
    QStringList placed;
};

// The controller is the parent object and the viewport owns the indicator, so neither needs
// deleting here. The filter sits on the viewport because a scroll area's mouse and drag events
// arrive there.
OutlineDragAndDrop::OutlineDragAndDrop(JobItemsViewController& controller) : QObject(&controller), m_controller(controller)
{
    JobOutlineView* view = controller.outlineView();
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(this);
    m_indicator = new QFrame(view->viewport());
    // Without this the frame would catch mouse events meant for the rows beneath it.
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->setFrameShape(QFrame::Box);
    m_indicator->setLineWidth(2);
    m_indicator->hide();
}

std::vector<OutlineDragPayload::Row> OutlineDragAndDrop::draggedRows(const QModelIndex& pressed) const
{
    const JobOutlineModel& model = *m_controller.model();
    // Gives none for rows that are neither job items nor sections, so timing items and the blank
    // row drop out of a mixed selection.
    auto rowOf = [&](const QModelIndex& index) -> std::optional<OutlineDragPayload::Row> {
        const QString id = model.idAt(index);
        if (JobItem::objectWithID(id))
            return OutlineDragPayload::Row{OutlineDragPayload::Kind::JobItem, id};
        if (JobItemSection::objectWithID(id))
            return OutlineDragPayload::Row{OutlineDragPayload::Kind::Section, id};
        return std::nullopt;
    };
    std::vector<OutlineDragPayload::Row> rows;
    QItemSelectionModel* selection = m_controller.outlineView()->selectionModel();
    if (selection->isSelected(pressed)) {
        QModelIndexList selected = selection->selectedRows();
        JobOutlineView* view = m_controller.outlineView();
        // A selection model promises no order, and the drop places rows in payload order, so the
        // rows are sorted from top to bottom of the view first.
        std::sort(selected.begin(), selected.end(), [view](const QModelIndex& a, const QModelIndex& b) {
            return view->visualRect(a).top() < view->visualRect(b).top();
        });
        for (const QModelIndex& index : selected)
            if (auto row = rowOf(index))
                rows.push_back(*row);
    } else if (auto row = rowOf(pressed)) {
        rows.push_back(*row);
    }
    return rows;
}

// A point below all rows gives the default target, the root with index -1, which validateDrop
// sends to the end.
OutlineDragAndDrop::Target OutlineDragAndDrop::proposalAt(QPoint point) const
{
    JobOutlineView& view = *m_controller.outlineView();
    const JobOutlineModel& model = *m_controller.model();
    const QModelIndex row = view.indexAt(point);
    if (!row.isValid())
        return {};
    const auto kind = model.kindAt(row);
    if (kind == JobOutlineModel::Kind::Blank)
        return {row, -1};
    const QRect rect = view.visualRect(row);
    // Nothing drops on a job item or timing row, so its halves are the gaps around it.
    const bool container = kind == JobOutlineModel::Kind::Section;
    // A section has a quarter at each edge for the gaps and its middle for dropping on it. A
    // section 24 high with its top at 100 has a zone of 6: y up to 105 is the gap before, 118 and
    // up the gap after, and 106 to 117 is on it. A job item of that size splits at 112.
    const int zone = container ? std::max(1, rect.height() / 4) : rect.height() / 2;
    if (point.y() < rect.top() + zone)
        return {row.parent(), row.row()};
    if (point.y() >= rect.bottom() + 1 - zone) {
        // Below the title of an open section comes its first child, so that gap is index 0 inside
        // the section and not the next place among its siblings.
        if (view.isExpanded(row) && model.rowCount(row) > 0)
            return {row, 0};
        return {row.parent(), row.row() + 1};
    }
    return {row, -1};
}

// Returns the place where the drop will really land, which may differ from the proposal. An empty
// result comes in two kinds: with refused set the payload can't go into this job, while without it
// just this spot doesn't suit, and handleDrag leaves the indicator where it last stood.
std::optional<OutlineDragAndDrop::Target> OutlineDragAndDrop::validateDrop(const OutlineDragPayload& payload, bool copy,
                                                                          const Target& proposed,
                                                                          const QModelIndex& pointerRow,
                                                                          bool* refused) const
{
    auto refuse = [refused]() -> std::optional<Target> {
        if (refused)
            *refused = true;
        return std::nullopt;
    };
    if (refused)
        *refused = false;
    if (payload.isEmpty())
        return refuse();
    auto shown = aliveOrNone(m_controller.job());
    // A copy creates objects in the shown job, so there must be one and it must be editable.
    if (copy && (!shown || !shown->isEditable()))
        return refuse();
    // The first job item, or failing that the first section, stands for the whole payload when the
    // source job is looked up.
    QString draggedID = payload.firstID(OutlineDragPayload::Kind::JobItem);
    if (draggedID.isEmpty())
        draggedID = payload.firstID(OutlineDragPayload::Kind::Section);
    if (shown && !draggedID.isEmpty()) {
        std::shared_ptr<Job> source;
        if (auto item = JobItem::objectWithID(draggedID))
            source = aliveOrNone(item->job());
        else if (auto section = JobItemSection::objectWithID(draggedID))
            source = aliveOrNone(section->job());
        // Moves and copies within the shown job skip this check; it concerns transfers between two
        // jobs.
        if (source && source != shown && !OutlineTransfer::canMoveOrCopyToJob(draggedID, *shown, copy))
            return refuse();
    }
    const JobOutlineModel& model = *m_controller.model();
    const bool onRootOrBlank = !proposed.parent.isValid() || model.kindAt(proposed.parent) == JobOutlineModel::Kind::Blank;
    const auto sections = m_controller.sections();
    const int sectionCount = static_cast<int>(sections.size());
    // One section in the payload makes the whole drop a section drop, and sections live at the
    // root. A valid gap is kept; the blank row or the space below becomes the end, so with three
    // sections the result is index 3.
    if (payload.hasSections()) {
        if (!onRootOrBlank)
            return std::nullopt;
        if (!proposed.parent.isValid() && proposed.childIndex >= 0 && proposed.childIndex <= sectionCount)
            return proposed;
        return Target{{}, sectionCount};
    }
    // Over a section's row the edge quarters don't count for job items: the whole row means
    // dropping on it. Column 0 is taken because child rows hang from the first column.
    if (pointerRow.isValid() && JobItemSection::objectWithID(model.idAt(pointerRow)))
        return Target{pointerRow.siblingAtColumn(0), -1};
    if (onRootOrBlank) {
        if (sectionCount == 0)
            return std::nullopt;
        const bool gap = !proposed.parent.isValid() && proposed.childIndex >= 0;
        // A gap between sections belongs to the section above it. With three sections, gap 2 picks
        // sections[1] and appends to its items, while gap 0 has nothing above and picks the top of
        // sections[0]. Without a gap the last section takes the items at its end.
        const auto& target = gap ? sections[std::max(std::min(sectionCount, proposed.childIndex) - 1, 0)] : sections.back();
        const QModelIndex targetRow = model.firstIndexOf(target->id());
        if (!targetRow.isValid())
            return std::nullopt;
        const int index = gap && proposed.childIndex == 0 ? 0 : target->jobItems().count();
        return Target{targetRow, index};
    }
    if (!JobItemSection::objectWithID(model.idAt(proposed.parent)))
        return std::nullopt;
    return proposed;
}

// Returns true once a payload that isn't empty has been taken, also when the target row vanished
// during the delivery and nothing was changed.
bool OutlineDragAndDrop::acceptDrop(const OutlineDragPayload& payload, bool copy, const Target& target)
{
    if (payload.isEmpty())
        return false;
    // The target is held by id across the delivery, which may change the rows under it.
    const QString parentID = target.parent.isValid() ? m_controller.model()->idAt(target.parent) : QString();
    deliverPendingChanges();
    // Only the parent is looked up again. The child index is carried over as it was, and the
    // accept methods clamp it to the list they find.
    const Target current{parentID.isEmpty() ? QModelIndex() : m_controller.model()->firstIndexOf(parentID), target.childIndex};
    if (!parentID.isEmpty() && !current.parent.isValid())
        return true;
    if (payload.hasSections())
        dropSections(payload, copy, current);
    else if (payload.hasJobItems())
        dropJobItems(payload, copy, current);
    return true;
}

// Moves or copies the payload's sections and ignores its job items. The selected row is remembered
// by id, because taking a section's row out and putting it back invalidates its index. Rows are
// patched inside the write, and expansion and selection follow after the commit.
void OutlineDragAndDrop::dropSections(const OutlineDragPayload& payload, bool copy, const Target& target)
{
    JobOutlineModel& model = *m_controller.model();
    const QModelIndex selectedRow = m_controller.selectedRow();
    const QString remembered = selectedRow.isValid() ? model.idAt(selectedRow) : QString();
    DropState state;
    state.insertion = target.childIndex;
    const db::TokenList skipped = skipping(m_controller.sectionsToken());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    for (const auto& row : payload.rows)
        if (row.kind == OutlineDragPayload::Kind::Section)
            acceptSectionDrop(row, copy, target.childIndex, state);
    database.commitWrite(skipped);
    for (const QString& id : state.toExpand)
        m_controller.setItemExpanded(model.firstIndexOf(id), true);
    if (!remembered.isEmpty()) {
        const QModelIndex row = model.firstIndexOf(remembered);
        if (row.isValid())
            m_controller.outlineView()->selectionModel()->setCurrentIndex(
                row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The running timing item may have come along from the other job, so its observers are told
    // even though the item itself is the same.
    if (state.movedFromAnotherJob && TimerInfo::shared().currentTimingItemID())
        NotificationCenter::defaultCenter().post(AppKeys::activeTimingItemChangedNotification,
                                                 *TimerInfo::shared().currentTimingItemID());
}

// Handles a copy, a move within the shown job and a move from another job, in that order. The
// lists are read anew for each section, since the one before it has already shifted them. A
// section that no longer exists is passed over.
void OutlineDragAndDrop::acceptSectionDrop(const OutlineDragPayload::Row& row, bool copy, int givenIndex, DropState& state)
{
    auto section = JobItemSection::objectWithID(row.id);
    auto shown = aliveOrNone(m_controller.job());
    if (!section || !shown)
        return;
    JobOutlineModel& model = *m_controller.model();
    db::Database& database = db::Database::defaultDatabase();
    auto sections = shown->sections();
    const int insertion = std::clamp(state.insertion, 0, sections.count());
    if (copy) {
        auto created = JobItemSection::create(*shown, database, insertion);
        section->duplicate(*created, database, true);
        // A copy gets the suffix just when it stays in its own job, where it would stand beside
        // the source.
        if (section->job() == shown)
            created->setTitle(created->title() + JobItemsKeys::copySuffix);
        model.insertIDs({}, insertion, {created->id()});
        state.toExpand << created->id();
        state.insertion = insertion + 1;
        return;
    }
    const int old = sections.indexOf(section);
    if (old >= 0) {
        const QModelIndex sectionRow = model.firstIndexOf(section->id());
        // The open state of the section and its job items has to be read before the row is
        // removed, as the view forgets it with the row.
        if (sectionRow.isValid() && m_controller.outlineView()->isExpanded(sectionRow))
            state.toExpand << section->id() << m_controller.expandedJobItemIDs(sectionRow);
        if (sectionRow.isValid())
            model.removeAt({}, sectionRow.row());
        m_controller.stopObservingJobItems(*section);
        // Taking the section out moves later ones up, so a section from above the gap lands one
        // lower in number. In A B C D, dropping A and B at gap 3 puts A at 2, giving B C A D, and
        // then B, now at 0, also at 2, giving C A B D.
        int at = insertion;
        if (old < givenIndex)
            --at;
        at = std::max(at, 0);
        sections.move(old, std::min(at, sections.count() - 1));
        model.insertIDs({}, std::min(at, static_cast<int>(model.childIDs({}).size())), {section->id()});
        state.insertion = at + 1;
        return;
    }
    auto source = aliveOrNone(section->job());
    if (!source)
        return;
    // The section must be found in its source list before anything is changed. After that the
    // removal, the insertion and the link to the job belong together, as the list and the link
    // both record where the section lives.
    const int sourceIndex = source->sections().indexOf(section);
    if (sourceIndex < 0)
        return;
    source->sections().removeAt(sourceIndex);
    sections.insert(insertion, section);
    section->setLink(JobItemSection::F::job, shown->self());
    model.insertIDs({}, insertion, {section->id()});
    // Jobs store the ids of their collapsed sections. A collapsed section takes its entry along to
    // the shown job; one without an entry counts as open and is expanded after the commit.
    QStringList sourceCollapsed = InterfaceState::collapsedSections(*source);
    if (sourceCollapsed.contains(section->id())) {
        sourceCollapsed.removeAll(section->id());
        InterfaceState::setCollapsedSections(*source, sourceCollapsed);
        InterfaceState::setCollapsedSections(*shown, InterfaceState::collapsedSections(*shown) << section->id());
    } else {
        state.toExpand << section->id();
    }
    state.movedFromAnotherJob = true;
    state.insertion = insertion + 1;
}

// Works in stages: the data of each item changes first, then the rows of all of them are patched
// together, then the write is committed. Expansion, the saved state and the selection come last,
// since they need the final rows. Unlike a section drop, this selects the first dropped item.
void OutlineDragAndDrop::dropJobItems(const OutlineDragPayload& payload, bool copy, const Target& target)
{
    JobOutlineModel& model = *m_controller.model();
    JobOutlineView& view = *m_controller.outlineView();
    const QString targetID = model.idAt(target.parent);
    m_controller.setMovingJobItems(true);
    view.selectionModel()->clearSelection();
    DropState state;
    // A drop on the section itself arrives as -1 and goes to the top of its items.
    state.insertion = std::max(target.childIndex, 0);
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    QStringList seen;
    for (const auto& row : payload.rows) {
        // A row listed twice is dropped once.
        if (row.kind != OutlineDragPayload::Kind::JobItem || seen.contains(row.id))
            continue;
        seen << row.id;
        acceptJobItemDrop(row, targetID, copy, state);
    }
    // Patched before the commit, while the skipped tokens leave these changes to this method.
    patchJobItemRows(targetID, state);
    // Tokens are looked up now: an expansion inside the write may have replaced one.
    db::TokenList skipped;
    for (const QString& sectionID : state.tokenSections)
        if (const db::NotificationToken* token = m_controller.jobItemsToken(sectionID); token && token->isValid())
            skipped.push_back(token);
    database.commitWrite(skipped);

    // The target is opened first, because the dropped items to be expanded below lie inside it.
    m_controller.setExpanded(true, model.firstIndexOf(targetID));
    for (const QString& id : state.toExpand)
        m_controller.setItemExpanded(model.firstIndexOf(id), true);
    // Saved after the expansions above so that the ids include the dropped items that were just
    // reopened. A section's row or the object itself may be gone after the commit, so both are
    // checked.
    for (const auto& [id, section] : state.toStore) {
        const QModelIndex sectionRow = model.firstIndexOf(id);
        if (sectionRow.isValid() && BaseObject::isAlive(section))
            storeExpandedState(*section, m_controller.expandedJobItemIDs(sectionRow));
    }
    m_controller.setMovingJobItems(false);
    // The selection was cleared at the start. If no dropped row can be selected now, the
    // controller is called directly so that it still handles the empty selection.
    const QModelIndex first = state.toSelect.isEmpty() ? QModelIndex() : model.firstIndexOf(state.toSelect.first());
    if (first.isValid())
        view.selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        m_controller.outlineViewSelectionDidChange();
    if (state.movedFromAnotherJob && TimerInfo::shared().currentTimingItemID())
        NotificationCenter::defaultCenter().post(AppKeys::activeTimingItemChangedNotification,
                                                 *TimerInfo::shared().currentTimingItemID());
}

// Changes the data of one item and notes in the state which rows must follow; it leaves the
// model's rows alone. If the item, its section or the target is gone, the state stays as it was
// and the next row takes the same place.
void OutlineDragAndDrop::acceptJobItemDrop(const OutlineDragPayload::Row& row, const QString& targetID, bool copy,
                                           DropState& state)
{
    auto item = JobItem::objectWithID(row.id);
    auto source = item ? aliveOrNone(item->section()) : nullptr;
    auto target = JobItemSection::objectWithID(targetID);
    if (!item || !source || !target)
        return;
    JobOutlineModel& model = *m_controller.model();
    db::Database& database = db::Database::defaultDatabase();
    if (copy) {
        const int at = std::clamp(state.insertion, 0, target->jobItems().count());
        auto created = JobItem::create(*target, database, at);
        item->duplicate(*created, database, true);
        // Here the suffix depends on the section: a copy into another section of the same job
        // keeps its title.
        if (target == source)
            created->setTitle(created->title() + JobItemsKeys::copySuffix);
        state.placed << created->id();
        state.tokenSections << target->id();
        state.toSelect << created->id();
        state.toStore[target->id()] = target;
        state.insertion = at + 1;
        return;
    }
    const int old = source->jobItems().indexOf(item);
    if (old < 0)
        return;
    const auto sections = m_controller.sections();
    // A source among the shown sections has its open state in the view and rows to take away. Any
    // other source has neither, so its stored state is used.
    if (std::find(sections.begin(), sections.end(), source) != sections.end()) {
        const QModelIndex sourceRow = model.firstIndexOf(source->id());
        const QModelIndex itemRow = model.firstIndexOf(item->id());
        if (itemRow.isValid() && m_controller.outlineView()->isExpanded(itemRow))
            state.toExpand << item->id();
        // A section whose children aren't loaded has no item rows to remove.
        if (sourceRow.isValid() && model.isLoaded(sourceRow)) {
            m_controller.stopObservingTimingItems(item->id());
            state.leaving[source->id()] << item->id();
        }
        // Items after the removed one move up by one. In A B C D, moving B to gap 3 lowers the
        // insertion to 2, and after the removal the result is A C B D. This must happen before the
        // insertion below and only for the same list.
        if (source == target && old < state.insertion)
            --state.insertion;
        state.toStore[source->id()] = source;
    } else {
        // Sections store the ids of their expanded items. The moved id is taken out so that the
        // old section doesn't keep an entry for an item it no longer has.
        QStringList expanded = InterfaceState::expandedState(*source);
        if (expanded.contains(item->id())) {
            state.toExpand << item->id();
            expanded.removeAll(item->id());
            InterfaceState::setExpandedState(*source, expanded);
        }
        state.movedFromAnotherJob = true;
    }
    source->jobItems().removeAt(old);
    state.tokenSections << source->id();
    // Clamped after the removal, when the count no longer includes the moved item.
    const int at = std::clamp(state.insertion, 0, target->jobItems().count());
    state.placed << item->id();
    target->jobItems().insert(at, item);
    item->setLink(JobItem::F::section, target->self());
    state.tokenSections << target->id();
    state.toSelect << item->id();
    state.toStore[target->id()] = target;
    state.insertion = at + 1;
}

// Brings the rows in line with data that has already changed. Removals come before the insertion:
// the cached rows then hold just the items that stayed, so the index of the first placed item in
// the data is also its row. Moving A and C of A B C D to gap 3 gives B A C D; the rows shrink to B
// D, and A C goes in at 1.
void OutlineDragAndDrop::patchJobItemRows(const QString& targetID, const DropState& state)
{
    JobOutlineModel& model = *m_controller.model();
    // Lives until the method returns, so it spans the removals and the insertion.
    const JobOutlineView::GeometryHold hold(*m_controller.outlineView());
    for (const auto& [sectionID, ids] : state.leaving) {
        const QModelIndex sectionRow = model.firstIndexOf(sectionID);
        const QStringList cached = model.childIDs(sectionRow);
        std::vector<int> rows;
        for (const QString& id : ids)
            if (const int row = static_cast<int>(cached.indexOf(id)); row >= 0)
                rows.push_back(row);
        // Descending order keeps the smaller row numbers valid while larger ones are removed. Rows
        // 5, 4, 3 and 1 become one removal of three rows from 3 and one of a single row at 1.
        std::sort(rows.rbegin(), rows.rend());
        // Runs of neighbouring rows go in one removal each, from the bottom up.
        for (size_t i = 0; i < rows.size();) {
            size_t j = i + 1;
            while (j < rows.size() && rows[j] == rows[j - 1] - 1)
                ++j;
            model.removeAt(sectionRow, rows[j - 1], static_cast<int>(j - i));
            i = j;
        }
    }
    auto target = JobItemSection::objectWithID(targetID);
    const QModelIndex targetRow = model.firstIndexOf(targetID);
    if (state.placed.isEmpty() || !target || !targetRow.isValid() || !model.isLoaded(targetRow))
        return;
    // One block is enough because acceptJobItemDrop puts each item right behind the one before it.
    // A target that isn't loaded gets no rows here; dropJobItems expands it next.
    const int first = target->jobItems().indexOf(JobItem::objectWithID(state.placed.first()));
    if (first >= 0)
        model.insertIDs(targetRow, std::min(first, model.rowCount(targetRow)), state.placed);
}

// Qt's side: the drag from a press, the proposals while it moves, the drop and the indicator.

bool OutlineDragAndDrop::eventFilter(QObject*, QEvent* event)
{
    // Returning true keeps an event from the view. Presses pass through, so the view has updated
    // its selection by the time a move asks for the dragged rows.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressPoint = mouse->position().toPoint();
            // Held as a persistent index, which follows the row if others are inserted or removed
            // between the press and the drag.
            m_pressedRow = m_controller.outlineView()->indexAt(m_pressPoint);
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Short moves stay with the view, so a click with a slightly shaky hand doesn't start a
        // drag.
        if (!(mouse->buttons() & Qt::LeftButton) || !m_pressedRow.isValid()
            || (mouse->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return false;
        if (draggedRows(m_pressedRow).empty())
            return false;
        startDrag();
        return true;
    }
    case QEvent::DragEnter:
    // Enter and move events both derive from QDropEvent, so one handler can serve them and the
    // drop.
    case QEvent::DragMove: handleDrag(static_cast<QDropEvent*>(event), false); return true;
    case QEvent::Drop: handleDrag(static_cast<QDropEvent*>(event), true); return true;
    case QEvent::DragLeave: hideIndicator(); return true;
    default: return false;
    }
}

// Hovering and dropping share this path, so a drop lands where the same rules would draw the
// indicator.
bool OutlineDragAndDrop::handleDrag(QDropEvent* event, bool drop)
{
    // Only drags of this process: any other program could otherwise move or copy the data.
    const OutlineDragPayload payload = event->source() && event->mimeData() ? OutlineDragPayload::read(*event->mimeData())
                                                                            : OutlineDragPayload();
    const bool copy = event->modifiers() & Qt::ControlModifier;
    const QPoint point = event->position().toPoint();
    // Pending changes go out before the point is turned into a row, so that the drop is validated
    // against current rows. Hovering skips this.
    if (drop && !payload.isEmpty())
        deliverPendingChanges();
    bool refused = false;
    const auto target = validateDrop(payload, copy, proposalAt(point), m_controller.outlineView()->indexAt(point), &refused);
    if (!target) {
        if (refused || payload.isEmpty())
            hideIndicator();
        event->ignore();
        return false;
    }
    // The action is set by hand and confirmed with accept(), since acceptProposedAction() would
    // put back the action Qt proposed.
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
    if (!drop) {
        showIndicator(*target);
        return true;
    }
    hideIndicator();
    // startDrag reads this after the drag has ended, to tell the sidebar whether the drop landed
    // here.
    m_controller.setDragWasDroppedInShownJob(true);
    return acceptDrop(payload, copy, *target);
}

// Draws a box around the row for a drop on it, or else a line two pixels high at the gap. It
// expects a target from validateDrop, whose root targets have an index of 0 or more.
void OutlineDragAndDrop::showIndicator(const Target& target)
{
    JobOutlineView& view = *m_controller.outlineView();
    const JobOutlineModel& model = *m_controller.model();
    const int width = view.viewport()->width();
    QRect rect;
    if (target.childIndex < 0 && target.parent.isValid()) {
        rect = view.visualRect(target.parent).adjusted(2, 0, -2, 0);
        // The box spans the viewport and not just the indented row. At a width of 400 it runs from
        // 2 to 397, two pixels clear on both sides.
        rect.setLeft(2);
        rect.setRight(width - 3);
        m_indicator->setFrameShape(QFrame::Box);
    } else {
        int y = 0;
        // The last root row isn't a section and is left out. With three sections the root has four
        // rows and a count of 3, so gap 3 reaches the final branch and the line sits on top of
        // that last row.
        const int count = model.rowCount(target.parent) - (target.parent.isValid() ? 0 : 1);
        if (target.childIndex < count) {
            y = view.visualRect(model.index(target.childIndex, 0, target.parent)).top();
        } else if (target.parent.isValid() && count > 0) {
            QModelIndex last = model.index(count - 1, 0, target.parent);
            // The last job item may be open with timing rows beneath it. Going down through the
            // open last children finds the lowest visible row, so the line falls below all of
            // them.
            while (view.isExpanded(last) && model.rowCount(last) > 0)
                last = model.index(model.rowCount(last) - 1, 0, last);
            y = view.visualRect(last).bottom() + 1;
        } else if (target.parent.isValid()) {
            y = view.visualRect(target.parent).bottom() + 1;
        } else {
            y = view.visualRect(model.index(model.rowCount() - 1, 0)).top();
        }
        const int depth = target.parent.isValid() ? 1 : 0;
        // A line inside a section is indented one level and keeps 8 pixels free on each side. With
        // width 400 and indentation 20 it starts at 28 and is 364 wide, ending at 392.
        rect = QRect(8 + depth * view.indentation(), y - 1, width - 16 - depth * view.indentation(), 2);
        m_indicator->setFrameShape(QFrame::HLine);
    }
    // The highlight colour is read at every call, so the line follows a palette change.
    QPalette palette = m_indicator->palette();
    palette.setColor(QPalette::WindowText, view.palette().color(QPalette::Highlight));
    m_indicator->setPalette(palette);
    m_indicator->setGeometry(rect);
    m_indicator->show();
    m_indicator->raise();
}

void OutlineDragAndDrop::hideIndicator() { m_indicator->hide(); }

// Blocks in exec until the drag is over; drops on this outline are handled meanwhile through
// eventFilter. The flags must be set before exec, because the drop handler changes one of them
// during it.
void OutlineDragAndDrop::startDrag()
{
    const auto rows = draggedRows(m_pressedRow);
    // Cleared after the rows are read, so that further moves of the same press can't start a
    // second drag.
    m_pressedRow = QPersistentModelIndex();
    // Qt deletes the drag object itself once it is done, so nothing here frees it.
    auto* drag = new QDrag(m_controller.outlineView()->viewport());
    drag->setMimeData(OutlineDragPayload::mimeData(rows));
    m_controller.setDragWasDroppedInShownJob(false);
    m_controller.setDragRunning(true);
    // The event loop inside exec can destroy this object along with its parent, the controller. No
    // member may be touched after exec until this check has passed.
    const QPointer<OutlineDragAndDrop> alive(this);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (!alive)
        return;
    m_controller.setDragRunning(false);
    hideIndicator();
    // The sidebar stops spring loading and goes back to the job it showed, unless we dropped here.
    if (AppDelegate* app = AppDelegate::shared())
        if (ClientListController* clientList = app->clientListViewController())
            clientList->endSpringLoading(m_controller.dragWasDroppedInShownJob());
}

} // namespace tessary
