// The sidebar's menus: which command an item runs, its title and enabling for the row it acts
// on, renaming in place and the create-invoice sheet.
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/CreateInvoiceSheet.h"
#include "clientlist/Liveness.h"
#include "clientlist/MoveToMenus.h"
#include "model/Client.h"
#include "model/InterfaceState.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "platform/NotificationCenter.h"
#include <QMenu>
#include <QScreen>
#include <algorithm>
#include <tuple>

namespace tessary {

namespace {

using Action = ClientListViewController::Action;

bool isInvoiceJob(const Job& job)
{
    auto invoice = job.invoice();
    return isLive(invoice) && invoice->finalized();
}

QString joined(QLatin1StringView first, QLatin1StringView second) { return QString(first) + u' ' + QString(second); }

QString kindWord(const Job& job)
{
    if (isInvoiceJob(job))
        return QString(ClientListKeys::invoiceWord);
    return QString(job.isJobFolder() ? ClientListKeys::folderWord : ClientListKeys::jobWord);
}

bool usesRightClickedRow(Action action) { return action >= Action::contextNewClient; }

} // namespace

QAction* ClientListViewController::addCommand(QMenu& menu, const QString& title, Action action)
{
    QAction* item = menu.addAction(title);
    item->setData(static_cast<int>(action));
    connect(item, &QAction::triggered, this, [this, action] { perform(action); });
    return item;
}

void ClientListViewController::setUpMenus()
{
    using namespace ClientListKeys;
    addCommand(*m_contextMenu, QString(newClientTitle), Action::contextNewClient);
    addCommand(*m_contextMenu, QString(newJobFolderTitle), Action::contextNewJobFolder);
    addCommand(*m_contextMenu, QString(newJobTitle), Action::contextNewJob);
    m_contextMenu->addSeparator();
    addCommand(*m_contextMenu, QString(renameTitle), Action::contextRename);
    addCommand(*m_contextMenu, QString(duplicateTitle), Action::contextDuplicate);
    addCommand(*m_contextMenu, QString(duplicateTitle) + withoutTimingDataSuffix, Action::contextDuplicateWithoutTimingData);
    addCommand(*m_contextMenu, QString(archiveTitle), Action::contextArchive);
    m_contextMenu->addSeparator();
    addCommand(*m_contextMenu, QString(createInvoiceTitle), Action::contextGenerateInvoice);
    m_contextMenu->addSeparator();
    addCommand(*m_contextMenu, QString(deleteTitle), Action::contextDelete);
    std::tie(m_moveToMenuItem, m_copyToMenuItem) = MoveToMenus::insertMoveAndCopyToItems(
        *m_contextMenu, static_cast<int>(Action::contextDuplicateWithoutTimingData));
    m_outlineView->setMenuNeedsUpdateHook([this] {
        updateMoveToMenuItems();
        validateMenu(*m_contextMenu);
    });

    addCommand(*m_addMenu, QString(newJobTitle), Action::newJob);
    addCommand(*m_addMenu, QString(newJobFolderTitle), Action::newJobFolder);
    addCommand(*m_addMenu, QString(newClientTitle), Action::newClient);
    connect(m_addMenu, &QMenu::aboutToShow, this, [this] { validateMenu(*m_addMenu); });
    // The add menu follows the selection and the rows while it is not open too.
    auto revalidate = [this] { validateMenu(*m_addMenu); };
    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this, revalidate);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, revalidate);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, revalidate);
    connect(m_model, &QAbstractItemModel::modelReset, this, revalidate);
    revalidate();
}

void ClientListViewController::validateMenu(QMenu& menu) const
{
    for (QAction* item : menu.actions())
        if (item->data().typeId() == QMetaType::Int)
            item->setEnabled(validate(static_cast<Action>(item->data().toInt()), item));
}

std::optional<Action> ClientListViewController::actionOf(MenuCommand command) const
{
    switch (command) {
    case MenuCommand::newClientAction:
        return Action::newClient;
    case MenuCommand::newJobAction:
        return Action::newJob;
    case MenuCommand::newJobFolderAction:
        return Action::newJobFolder;
    case MenuCommand::duplicateSelectedClientAction:
        return Action::duplicate;
    case MenuCommand::duplicateSelectedClientWithoutTimingDataAction:
        return Action::duplicateWithoutTimingData;
    case MenuCommand::deleteSelectedThingAction:
        return Action::deleteSelected;
    case MenuCommand::generateInvoiceAction:
        return Action::generateInvoice;
    default:
        return std::nullopt;
    }
}

bool ClientListViewController::validateMenuItem(MenuCommand command, QAction* item)
{
    const auto action = actionOf(command);
    return action && validate(*action, item);
}

int ClientListViewController::rowFor(Action action) const
{
    return usesRightClickedRow(action) ? m_outlineView->rightClickedRow() : m_outlineView->selectedRow();
}

bool ClientListViewController::validate(Action action, QAction* item) const
{
    const int row = rowFor(action);
    switch (action) {
    case Action::newClient:
    case Action::contextNewClient:
    case Action::contextMoveTo:
    case Action::contextCopyTo:
        return true;
    case Action::newJob:
    case Action::newJobFolder:
        return row >= 0 && !isShowingArchive();
    case Action::contextNewJob:
    case Action::contextNewJobFolder: {
        if (row < 0 || (isLive(m_profile) && m_profile->isShowingArchive()))
            return false;
        const auto id = itemAtRow(row);
        return id && clientForItem(*id) != nullptr;
    }
    default:
        return validateRowItem(action, row, item);
    }
}

bool ClientListViewController::validateRowItem(Action action, int row, QAction* item) const
{
    using namespace ClientListKeys;
    const auto id = itemAtRow(row);
    auto client = id ? Client::objectWithID(*id) : nullptr;
    auto job = !client && id ? Job::objectWithID(*id) : nullptr;
    auto setTitle = [item](const QString& title) {
        if (item)
            item->setText(title);
    };
    const QString word = client ? QString(clientWord) : job ? kindWord(*job) : QString();
    const bool named = client || job;
    // A job folder is never an invoice job in the duplicate and rename titles.
    const QString plainWord = client ? QString(clientWord) : job && job->isJobFolder() ? QString(folderWord) : QString(jobWord);

    switch (action) {
    case Action::deleteSelected:
    case Action::contextDelete:
        setTitle(client ? joined(deleteTitle, clientWord) : job ? undoActionName(*job) : QString(deleteTitle));
        return named;
    case Action::archiveSelected:
    case Action::contextArchive: {
        if (!named) {
            setTitle(QString(archiveTitle));
            return false;
        }
        bool archived = false;
        bool enabled = true;
        if (client) {
            archived = client->isArchived();
            if (action == Action::contextArchive && !isLive(client->profile()))
                enabled = false;
        } else {
            auto owner = job->client();
            if (!isLive(owner)) {
                setTitle(QString(archiveTitle));
                return false;
            }
            archived = owner->containsJob(*job, true);
        }
        setTitle(QString(archived ? unarchiveTitle : archiveTitle) + u' ' + word);
        return enabled;
    }
    case Action::contextRename:
        if (named)
            setTitle(QString(renameTitle) + u' ' + plainWord);
        return named;
    case Action::duplicate:
    case Action::duplicateWithoutTimingData:
    case Action::contextDuplicate:
    case Action::contextDuplicateWithoutTimingData: {
        const bool withoutTiming =
            action == Action::duplicateWithoutTimingData || action == Action::contextDuplicateWithoutTimingData;
        const QString suffix = withoutTiming ? QString(withoutTimingDataSuffix) : QString();
        if (named)
            setTitle(QString(duplicateTitle) + u' ' + plainWord + suffix);
        else if (!usesRightClickedRow(action))
            setTitle(joined(duplicateTitle, clientWord) + suffix);
        return named && isNotShowingArchive();
    }
    case Action::generateInvoice:
    case Action::contextGenerateInvoice:
        if (client)
            return !client->isArchived();
        if (job) {
            auto owner = job->client();
            const bool archived = isLive(owner) && owner->containsJob(*job, true);
            return !archived && !isInvoiceJob(*job);
        }
        return false;
    default:
        return true;
    }
}

void ClientListViewController::perform(Action action)
{
    deliverPendingChanges();
    const int row = rowFor(action);
    switch (action) {
    case Action::newClient:
        insertNewClient(0);
        return;
    case Action::newJob:
    case Action::newJobFolder: {
        auto container = newJobContainer(row);
        if (!isLive(container))
            return;
        if (action == Action::newJob)
            insertNewJob(container, 0, true);
        else
            insertNewJobFolder(container, 0);
        return;
    }
    case Action::duplicate:
    case Action::contextDuplicate:
        duplicateRow(row, true);
        return;
    case Action::duplicateWithoutTimingData:
    case Action::contextDuplicateWithoutTimingData:
        duplicateRow(row, false);
        return;
    case Action::deleteSelected:
    case Action::contextDelete:
        deleteRow(row);
        return;
    case Action::archiveSelected:
    case Action::contextArchive:
        toggleArchive(row);
        return;
    case Action::generateInvoice:
    case Action::contextGenerateInvoice:
        showCreateInvoiceSheet(row);
        return;
    case Action::contextNewClient:
        contextMenuNewClient();
        return;
    case Action::contextNewJob:
        contextMenuNewJob();
        return;
    case Action::contextNewJobFolder:
        contextMenuNewJobFolder();
        return;
    case Action::contextRename:
        renameRow(row);
        return;
    case Action::contextMoveTo:
    case Action::contextCopyTo:
        return;
    }
}

void ClientListViewController::duplicateSelectedClientAction(QObject*) { perform(Action::duplicate); }
void ClientListViewController::duplicateSelectedClientWithoutTimingDataAction(QObject*)
{
    perform(Action::duplicateWithoutTimingData);
}
void ClientListViewController::deleteSelectedThingAction(QObject*) { perform(Action::deleteSelected); }

void ClientListViewController::renameRow(int row) { beginEditing(row); }

void ClientListViewController::beginEditing(int row)
{
    const QModelIndex index = m_outlineView->indexForRow(row);
    if (!index.isValid() || !m_outlineView->isVisible())
        return;
    // A folder is edited where it stands; it never takes the selection.
    if (shouldSelectItem(index.data(ClientListModel::IDRole).toString()))
        m_outlineView->setCurrentIndex(index);
    else
        m_outlineView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_outlineView->QAbstractItemView::edit(index);
}

void ClientListViewController::showCreateInvoiceSheet(int row)
{
    QWidget* scene = SceneRegistry::shared().create(QString(ClientListKeys::createInvoiceStoryboard),
                                                    QString(ClientListKeys::createInvoiceSheetIdentifier), window());
    auto* sheet = dynamic_cast<CreateInvoiceSheet*>(scene);
    if (!sheet) {
        delete scene;
        return;
    }
    const auto id = itemAtRow(row);
    auto client = id ? Client::objectWithID(*id) : nullptr;
    auto job = id && !client ? Job::objectWithID(*id) : nullptr;
    if (!client && !job) {
        delete scene;
        return;
    }
    if (client) {
        sheet->setJob(nullptr);
        sheet->jobDidChange();
        sheet->setClient(client);
        sheet->reloadTemplates();
        sheet->updateSheet();
        InterfaceState::setInvoiceCreationScope(*client, 2);
        sheet->updateSheet();
        sheet->collectJobs();
    } else {
        sheet->configure(job);
    }
    NotificationCenter::defaultCenter().post(QString(AppKeys::stopTimerNotification));
    sheet->setClientListController(this);
    QWidget* shown = sheet->sheetWidget();
    shown->setWindowFlag(Qt::Sheet);
    shown->setWindowModality(Qt::WindowModal);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    placeSheet(*shown, *window());
    shown->show();
}

void ClientListViewController::placeSheet(QWidget& sheet, const QWidget& owner)
{
    // A sheet hangs from the top of its window, centred; without a window manager nothing
    // else would place it, and it would open in the screen's corner.
    sheet.adjustSize();
    const QRect frame = owner.geometry();
    QPoint at(frame.center().x() - sheet.width() / 2, frame.top());
    if (const QScreen* screen = owner.screen()) {
        const QRect available = screen->availableGeometry();
        at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() - sheet.width())));
        at.setY(std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() - sheet.height())));
    }
    sheet.move(at);
}

// ----- before every command

void ClientListViewController::deliverPendingChanges()
{
    db::Database& database = db::Database::defaultDatabase();
    if (!database.isInWriteTransaction())
        database.deliverPendingChanges();
}

} // namespace tessary
