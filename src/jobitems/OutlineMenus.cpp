/*
 * Builds the outline's context menu and the add menu with its button group, and keeps their titles
 * and enabling in step with the row they act on. The actions are created once in the constructor
 * and mostly forward to the controller's insertion, deletion, duplication and duration helpers.
 * Right before the context menu opens, the Move To and Copy To submenus are rebuilt and the other
 * row-dependent actions pass through validate, which the main menu's commands use as well. The
 * handlers read the right-clicked row again when they run, so the view has to keep it until then.
 */
#include "jobitems/OutlineMenus.h"
#include "controls/CapsuleButtonGroup.h"
#include "jobitems/DurationEditing.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/OutlineDeletion.h"
#include "jobitems/OutlineDuplication.h"
#include "jobitems/OutlineInsertion.h"
#include "clientlist/MoveToMenus.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/Profile.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include <QAction>
#include <QEvent>
#include <QMenu>

namespace tessary {

namespace {
// Distance of the button group from the left and bottom edges of the controller.
constexpr int kAddButtonsMargin = 12;

// The kind a row's titles name; empty for an id that no lookup finds.
QString kindOf(const BaseObject* object)
{
    if (dynamic_cast<const JobItemSection*>(object))
        return JobItemsKeys::sectionKind;
    if (dynamic_cast<const JobItem*>(object))
        return JobItemsKeys::jobItemKind;
    if (auto* timing = dynamic_cast<const JobTimingItem*>(object))
        return timing->isTimingAdjustment() ? JobItemsKeys::timingAdjustmentKind : JobItemsKeys::timingItemKind;
    return {};
}

// Tries sections, then job items, then timing items; the result is null when no type knows the id.
std::shared_ptr<BaseObject> lookUp(const QString& id)
{
    if (auto section = JobItemSection::objectWithID(id))
        return section;
    if (auto item = JobItem::objectWithID(id))
        return item;
    return JobTimingItem::objectWithID(id);
}
} // namespace

// The menus are children of the controller, and this object is too, so Qt deletes them with it.
OutlineMenus::OutlineMenus(JobItemsViewController& controller) : QObject(&controller), m_controller(controller)
{
    // The lambdas below hold this reference, not a copy, so the insertion object must live as long
    // as the menu actions can fire.
    OutlineInsertion& insertion = controller.insertion();
    m_contextMenu = new QMenu(&controller);
    m_contextNewSection = m_contextMenu->addAction(QString(JobItemsKeys::newSectionCommand),
                                                   [&insertion] { insertion.contextNewJobItemSectionAction(); });
    m_contextNewJobItem = m_contextMenu->addAction(QString(JobItemsKeys::newJobItemCommand),
                                                   [&insertion] { insertion.contextNewJobItemAction(); });
    m_contextNewAdjustment = m_contextMenu->addAction(QString(JobItemsKeys::newTimingAdjustmentCommand), [&controller] {
        controller.durationEditing()->contextNewTimingAdjustmentAction(nullptr);
    });
    m_contextMenu->addSeparator();
    m_contextRename = m_contextMenu->addAction(QString(JobItemsKeys::renameTitle), [this] { contextMenuRenameAction(); });
    m_contextDuplicate = m_contextMenu->addAction(QString(JobItemsKeys::duplicateCommand), [&controller] {
        controller.duplication().contextMenuDuplicateAction(true);
    });
    m_contextDuplicateWithout = m_contextMenu->addAction(QString(JobItemsKeys::duplicateWithoutTimingDataCommand),
                                                         [&controller] {
                                                             controller.duplication().contextMenuDuplicateAction(false);
                                                         });
    // These two get no handler here; rebuildMoveToMenus gives them submenus whose entries do the
    // work.
    m_moveTo = m_contextMenu->addAction(QString(JobItemsKeys::moveToTitle));
    m_copyTo = m_contextMenu->addAction(QString(JobItemsKeys::copyToTitle));
    m_contextMenu->addSeparator();
    m_contextDelete = m_contextMenu->addAction(QString(JobItemsKeys::deleteCommand),
                                               [&controller] { controller.deletion().contextMenuDeleteAction(); });
    controller.outlineView()->setContextMenu(m_contextMenu);
    connect(controller.outlineView(), &JobOutlineView::contextMenuAboutToOpen, this, [this] {
        rebuildMoveToMenus();
        validateContextMenu();
    });

    m_addMenu = new QMenu(&controller);
    m_addMenu->addAction(QString(JobItemsKeys::newSectionCommand), [&insertion] { insertion.newJobItemSectionAction(); });
    m_addMenu->addAction(QString(JobItemsKeys::newJobItemCommand), [&insertion] { insertion.newJobItemAction(); });
    m_addNewAdjustment = m_addMenu->addAction(QString(JobItemsKeys::newTimingAdjustmentCommand), [&controller] {
        controller.durationEditing()->newTimingAdjustmentAction(nullptr);
    });
    // Only the timing adjustment depends on the selection; the other two entries of this menu stay
    // enabled.
    connect(m_addMenu, &QMenu::aboutToShow, this, [this] {
        m_addNewAdjustment->setEnabled(validate(Command::NewTimingAdjustment, m_controller.selectedRow(), m_addNewAdjustment, true));
    });

    m_addButtons = makeAddButtonGroup(QString(JobItemsKeys::newItemTitle), [&insertion] { insertion.newJobItemAction(); },
                                      m_addMenu, &controller);
    m_addButtons->raise();
    // The filter reports the controller's resize and show events, which is how the button group
    // keeps its corner.
    controller.installEventFilter(this);
    placeAddButtons();
}

// Gives validateContextMenu the action to update for each command. Other has no action and yields
// null, so callers must not pass it on unchecked.
QAction* OutlineMenus::contextAction(Command command) const
{
    switch (command) {
    case Command::Delete: return m_contextDelete;
    case Command::Duplicate: return m_contextDuplicate;
    case Command::DuplicateWithoutTimingData: return m_contextDuplicateWithout;
    case Command::Rename: return m_contextRename;
    case Command::NewTimingAdjustment: return m_contextNewAdjustment;
    case Command::Other: return nullptr;
    }
    return nullptr;
}

// Only watches: the base class returns false, so the controller still handles the event itself.
bool OutlineMenus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_controller && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeAddButtons();
    return QObject::eventFilter(watched, event);
}

// The size is adjusted first because the position depends on the height. In a controller 600 high,
// a group 30 high lands at y = 600 - 12 - 30 = 558. The QPointer turns null if the group is
// deleted, and then nothing happens.
void OutlineMenus::placeAddButtons()
{
    if (!m_addButtons)
        return;
    m_addButtons->adjustSize();
    m_addButtons->move(kAddButtonsMargin, m_controller.height() - kAddButtonsMargin - m_addButtons->height());
    m_addButtons->raise();
}

// Returns whether the command is enabled and, along the way, retitles the item for the row's kind.
// The item is written to without a null check on the paths that set a title or visibility. With
// mainMenu the row is the selection, otherwise the right-clicked row.
bool OutlineMenus::validate(Command command, const QModelIndex& row, QAction* item, bool mainMenu) const
{
    const JobOutlineModel& model = *m_controller.model();
    // A timing adjustment needs a row inside a section; its title stays as it is.
    if (command == Command::NewTimingAdjustment) {
        if (!row.isValid() || !m_controller.sectionForRow(row))
            return false;
        // On the context menu a section's own row has no job item to adjust.
        return mainMenu || !JobItemSection::objectWithID(model.idAt(row));
    }
    if (command == Command::Other)
        return true;
    // Without a row the command is disabled. The main menu's duplicate titles fall back to the job
    // item wording, so they don't keep the kind of an earlier selection.
    if (!row.isValid()) {
        if (mainMenu && command == Command::Duplicate)
            item->setText(JobItemsKeys::duplicatePrefix + JobItemsKeys::jobItemKind);
        if (mainMenu && command == Command::DuplicateWithoutTimingData)
            item->setText(JobItemsKeys::duplicatePrefix + JobItemsKeys::jobItemKind + JobItemsKeys::withoutTimingDataSuffix);
        return false;
    }
    const QString id = model.idAt(row);
    // Delete asks OutlineDeletion which object it would act on, so its title names that object,
    // which need not be the one the row's own id finds.
    const auto object = command == Command::Delete ? OutlineDeletion::trashableObject(id) : lookUp(id);
    const QString kind = kindOf(object.get());
    // An id that resolves to nothing leaves the title alone and the command enabled.
    if (kind.isEmpty())
        return true;
    const bool timing = dynamic_cast<const JobTimingItem*>(object.get()) != nullptr;
    switch (command) {
    case Command::Delete: item->setText(JobItemsKeys::deletePrefix + kind); return true;
    case Command::Duplicate: item->setText(JobItemsKeys::duplicatePrefix + kind); return true;
    case Command::DuplicateWithoutTimingData:
        item->setText(JobItemsKeys::duplicatePrefix + kind + JobItemsKeys::withoutTimingDataSuffix);
        // Disabled for a timing item, which is itself timing data; duplicateRow would ignore the
        // flag there.
        return !timing;
    case Command::Rename:
        item->setText(timing ? QString(JobItemsKeys::renameTitle) : JobItemsKeys::renamePrefix + kind);
        // Set on every pass, so an item hidden for a timing row comes back for a section or job
        // item. Because hiding already takes it away, the result stays true.
        item->setVisible(!timing);
        return true;
    default: return true;
    }
}

// Maps the main menu's commands to validate with the selected row; commands not listed here count
// as enabled and keep their title.
bool OutlineMenus::validateMenuItem(MenuCommand command, QAction* item) const
{
    const QModelIndex row = m_controller.selectedRow();
    switch (command) {
    case MenuCommand::deleteSelectedJobItemAction: return validate(Command::Delete, row, item, true);
    case MenuCommand::duplicateSelectedJobItemAction: return validate(Command::Duplicate, row, item, true);
    case MenuCommand::duplicateSelectedJobItemWithoutTimingDataAction:
        return validate(Command::DuplicateWithoutTimingData, row, item, true);
    default: return true;
    }
}

// Runs on each opening, as titles, visibility and enabling left from the previous row would
// otherwise remain.
void OutlineMenus::validateContextMenu()
{
    const QModelIndex row = m_controller.outlineView()->rightClickedRow();
    for (Command command : {Command::Delete, Command::Duplicate, Command::DuplicateWithoutTimingData, Command::Rename,
                            Command::NewTimingAdjustment}) {
        QAction* item = contextAction(command);
        item->setEnabled(validate(command, row, item, false));
    }
}

// Builds one entry per live client with a submenu of that client's jobs. The new menu belongs to
// the context menu until rebuildMoveToMenus replaces it.
QMenu* OutlineMenus::clientsMenu(const Profile& profile, const Job& shown, bool copy)
{
    auto* menu = new QMenu(m_contextMenu);
    // The copy flag is captured by value because the handler runs long after this call has
    // returned.
    const MoveToMenus::Handler handler = [this, copy](QAction* item) { contextMenuMoveOrCopy(item, copy); };
    for (const auto& client : profile.clients()) {
        if (!BaseObject::isAlive(client))
            continue;
        QAction* item = menu->addAction(MoveToMenus::menuTitle(client->name()));
        if (QMenu* jobs = MoveToMenus::jobsMenu(client->jobs().toVector(), &shown, handler, menu))
            item->setMenu(jobs);
        else
            item->setEnabled(false); // no job of the client can receive it
    }
    return menu;
}

void OutlineMenus::rebuildMoveToMenus()
{
    // The old submenus are detached at once but deleted later, from the event loop, so a handler
    // still running from one of their actions does not lose its sender.
    for (QAction* item : {m_moveTo, m_copyTo}) {
        if (QMenu* old = item->menu()) {
            item->setMenu(nullptr);
            old->deleteLater();
        }
    }
    const QString id = m_controller.model()->idAt(m_controller.outlineView()->rightClickedRow());
    const auto sections = m_controller.sections();
    QString kind;
    // Only job items and sections can be moved or copied. The job's first section is left out:
    // kind stays empty for it, as for a timing row, and both entries are hidden below.
    if (JobItem::objectWithID(id))
        kind = JobItemsKeys::jobItemKind;
    else if (auto section = JobItemSection::objectWithID(id); section && (sections.empty() || sections.front() != section))
        kind = JobItemsKeys::sectionKind;
    // Each step up from job to client to profile needs a live object; one missing link leaves the
    // profile null.
    auto shown = aliveOrNone(m_controller.job());
    auto client = shown ? aliveOrNone(shown->client()) : nullptr;
    auto profile = client ? aliveOrNone(client->profile()) : nullptr;
    // No kind: the titles keep both blanks around the missing kind.
    m_moveTo->setText(JobItemsKeys::movePrefix + kind + JobItemsKeys::toSuffix);
    m_copyTo->setText(JobItemsKeys::copyPrefix + kind + JobItemsKeys::toSuffix);
    if (kind.isEmpty() || !profile) {
        m_moveTo->setText(JobItemsKeys::movePrefix + JobItemsKeys::toSuffix);
        m_copyTo->setText(JobItemsKeys::copyPrefix + JobItemsKeys::toSuffix);
        m_moveTo->setVisible(false);
        m_copyTo->setVisible(false);
        return;
    }
    // Moving takes the row out of the shown job, so that job must be editable; copying leaves it
    // as it is and is offered either way.
    const bool movable = shown->isEditable();
    if (movable)
        m_moveTo->setMenu(clientsMenu(*profile, *shown, false));
    m_moveTo->setVisible(movable);
    m_copyTo->setMenu(clientsMenu(*profile, *shown, true));
    m_copyTo->setVisible(true);
}

// The chosen action carries the target job's id as a QString. Actions with other data or none are
// ignored, and so is an id that no longer finds a job.
void OutlineMenus::contextMenuMoveOrCopy(QAction* chosen, bool copy)
{
    const QModelIndex row = m_controller.outlineView()->rightClickedRow();
    if (!row.isValid() || !chosen || chosen->data().typeId() != QMetaType::QString)
        return;
    if (auto target = Job::objectWithID(chosen->data().toString()))
        m_controller.moveOrCopyToJob(m_controller.model()->idAt(row), target, copy);
}

// Only section and job item rows have a title to edit here, and the view must be visible in a
// window, as for newly inserted rows.
void OutlineMenus::contextMenuRenameAction()
{
    JobOutlineView& view = *m_controller.outlineView();
    const QModelIndex row = view.rightClickedRow();
    const auto kind = m_controller.model()->kindAt(row);
    if (row.isValid() && (kind == JobOutlineModel::Kind::Section || kind == JobOutlineModel::Kind::JobItem)
        && view.window() && view.isVisible())
        view.beginEditing(row, JobOutlineDelegate::Field::Title);
}

} // namespace tessary
