#include "clientlist/ClientListViewController.h"
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "clientlist/ClientListDelegate.h"
#include "clientlist/ClientListDragAndDrop.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListObservation.h"
#include "clientlist/Liveness.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/EmptyGroupNotice.h"
#include "controls/CapsuleButtonGroup.h"
#include "controls/Symbols.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"
#include "model/UserDefaultsKeys.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QAbstractButton>
#include <QVBoxLayout>
#include <unordered_set>

// The sidebar's own symbols join the shared ones.
static void loadClientListResources() { Q_INIT_RESOURCE(clientlist); }

namespace tessary {

namespace {

constexpr int kButtonMargin = 12;
constexpr int kButtonGroupSpacing = 8;
constexpr int kScrollExtraHeight = 60;
constexpr int kCapsuleSymbolSize = 13;
constexpr int kInvoiceButtonWidth = 36;
constexpr int kRevealExpansionDelay = 300;

std::shared_ptr<BaseObject> postedObject(const Notification& notification)
{
    if (const auto* object = notification.objectAs<std::shared_ptr<BaseObject>>())
        return *object;
    return nullptr;
}

std::shared_ptr<Profile> profileOf(const Notification& notification)
{
    if (const auto* profile = notification.objectAs<std::shared_ptr<Profile>>())
        return *profile;
    return std::dynamic_pointer_cast<Profile>(postedObject(notification));
}

// The job shown by default: its finalized invoice, else the job.
std::shared_ptr<BaseObject> usualDetail(const std::shared_ptr<Job>& job)
{
    auto invoice = job->invoice();
    if (isLive(invoice) && invoice->finalized())
        return invoice;
    return job;
}

// The job shown after the invoice button: the job when its invoice is finalized, else the invoice.
std::shared_ptr<BaseObject> otherDetail(const std::shared_ptr<Job>& job)
{
    auto invoice = job->invoice();
    if (isLive(invoice) && !invoice->finalized())
        return invoice;
    return job;
}

QString selectedInvoiceJobKey() { return QString(UserDefaultsKeys::selectedInvoiceJobID); }

} // namespace

ClientListViewController::ClientListViewController(QWidget* parent) : QWidget(parent)
{
    loadClientListResources();
    m_revealExpansionScheduler = [this](std::function<void()> work) {
        MainQueue::after(kRevealExpansionDelay, std::move(work), this);
    };
    m_model = new ClientListModel(this);
    m_outlineView = new ClientOutlineView(this);
    m_outlineView->setObjectName(QString(ClientListKeys::outlineViewName));
    m_outlineView->setModel(m_model);
    m_outlineView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_outlineView->setUserSelectable(
        [this](const QModelIndex& index) { return shouldSelectItem(index.data(ClientListModel::IDRole).toString()); });
    m_outlineView->setItemDelegate(new ClientListDelegate(m_outlineView, this));
    new ClientListDragAndDrop(*this, *m_outlineView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outlineView);

    m_contextMenu = new QMenu(this);
    m_outlineView->setContextMenu(m_contextMenu);
    m_addMenu = new QMenu(this);

    connect(m_outlineView, &QTreeView::expanded, this, &ClientListViewController::rowExpanded);
    connect(m_outlineView, &QTreeView::collapsed, this, &ClientListViewController::rowCollapsed);
    connect(m_outlineView, &ClientOutlineView::rowClicked, this, &ClientListViewController::rowClicked);
    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ClientListViewController::outlineViewSelectionDidChange);
    m_observation = new ClientListObservation(*this, *m_model, *m_outlineView);

    m_emptyGroupNotice = new EmptyGroupNotice(QString(AppKeys::archivedClients), QString(ClientListKeys::emptyArchiveLine), this);
    m_emptyGroupNotice->setObjectName(QString(ClientListKeys::emptyGroupNoticeName));
    m_emptyGroupNotice->hide();
    connect(m_model, &QAbstractItemModel::modelReset, this, &ClientListViewController::updateEmptyGroupNotice);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ClientListViewController::updateEmptyGroupNotice);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ClientListViewController::updateEmptyGroupNotice);

    setUpButtons();
    setUpMenus();
    updateAddJobButton();

    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->setClientListViewController(this);

    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observers.push_back(center.observe(QString(AppKeys::profileChangedNotification), nullptr, this,
                                         [this](const Notification& n) { profileChanged(n); }));
    m_observers.push_back(center.observe(QString(AppKeys::selectedDetailObjectChangedNotification), nullptr, this,
                                         [this](const Notification& n) { selectedDetailObjectChanged(n); }));
    m_observers.push_back(center.observe(QString(AppKeys::activeTimingItemChangedNotification), nullptr, this,
                                         [this](const Notification& n) { activeTimingItemChanged(n); }));
}

ClientListViewController::~ClientListViewController()
{
    m_observers.clear();
    invalidateTokens();
    m_selectedInvoiceToken.invalidate();
    if (AppDelegate* delegate = AppDelegate::shared())
        if (delegate->clientListViewController() == this)
            delegate->setClientListViewController(nullptr);
}

// ----- buttons

void ClientListViewController::setUpButtons()
{
    m_addGroup = makeAddButtonGroup(
        QString(ClientListKeys::newJobTitle),
        [this] {
            if (AppDelegate* delegate = AppDelegate::shared())
                delegate->sendMenuCommand(MenuCommand::newJobAction, m_addJobButton);
        },
        m_addMenu, this);
    m_addJobButton = static_cast<CapsuleButtonGroup*>(m_addGroup)->buttons().front();
    m_addJobButton->setObjectName(QString(ClientListKeys::addJobButtonName));

    QString symbol = QString(ClientListKeys::createInvoiceSymbol);
    if (!Symbols::exists(symbol))
        symbol = QString(ClientListKeys::createInvoiceFallbackSymbol);
    QAbstractButton* invoiceButton =
        makeCapsuleButton(Symbols::pixmap(symbol, kCapsuleSymbolSize, Qt::black, 2.0), kInvoiceButtonWidth);
    invoiceButton->setObjectName(QString(ClientListKeys::generateInvoiceButtonName));
    invoiceButton->setToolTip(QString(ClientListKeys::createInvoiceTitle));
    invoiceButton->setAccessibleName(QString(ClientListKeys::createInvoiceTitle));
    connect(invoiceButton, &QAbstractButton::clicked, this, [this] {
        if (AppDelegate* delegate = AppDelegate::shared())
            delegate->sendMenuCommand(MenuCommand::generateInvoiceAction, m_generateInvoiceButton);
    });
    m_generateInvoiceButton = invoiceButton;
    m_invoiceGroup = new CapsuleButtonGroup({invoiceButton}, this);
    m_addGroup->adjustSize();
    m_invoiceGroup->adjustSize();
    m_outlineView->setFloatingControls({m_addGroup, m_invoiceGroup});
    layOutButtons();
}

void ClientListViewController::layOutButtons()
{
    if (!m_addGroup || !m_invoiceGroup)
        return;
    const int bottom = height() - kButtonMargin;
    m_addGroup->move(kButtonMargin, bottom - m_addGroup->height());
    m_invoiceGroup->move(m_addGroup->geometry().right() + 1 + kButtonGroupSpacing, bottom - m_invoiceGroup->height());
    m_addGroup->raise();
    m_invoiceGroup->raise();
}

void ClientListViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutButtons();
    placeEmptyGroupNotice();
}

void ClientListViewController::updateEmptyGroupNotice()
{
    const bool empty = isShowingArchive() && m_model->listCount(m_model->root()) == 0;
    if (empty)
        placeEmptyGroupNotice();
    m_emptyGroupNotice->setVisible(empty);
}

void ClientListViewController::placeEmptyGroupNotice()
{
    const QWidget* viewport = m_outlineView->viewport();
    m_emptyGroupNotice->placeIn(QRect(viewport->mapTo(this, QPoint(0, 0)), viewport->size()));
}

void ClientListViewController::updateAddJobButton()
{
    if (m_addJobButton)
        m_addJobButton->setEnabled(m_outlineView->selectedIndex().isValid() && !isShowingArchive());
}

// ----- the shell's interface

int ClientListViewController::selectedRow() const { return m_outlineView->selectedRow(); }

// ----- groups and rows

bool ClientListViewController::isShowingArchive() const
{
    return isLive(m_profile) && m_profile->isShowingArchive();
}

kSelectedJobGroup ClientListViewController::shownGroup() const
{
    return isShowingArchive() ? kSelectedJobGroup::archived : kSelectedJobGroup::active;
}

kSelectedJobGroup ClientListViewController::selectionGroup(const Client& client) const
{
    return showsOnlyArchivedJobs(client) ? kSelectedJobGroup::archived : kSelectedJobGroup::active;
}

void ClientListViewController::rebuildArchiveClients()
{
    m_archiveClients.clear();
    if (!isShowingArchive())
        return;
    for (const auto& client : m_profile->archivedClients())
        m_archiveClients.push_back(client);
    for (const auto& client : m_profile->clients())
        if (isLive(client) && !client->archivedJobs().isEmpty())
            m_archiveClients.push_back(client);
}

std::vector<std::shared_ptr<Client>> ClientListViewController::shownClients() const
{
    if (isShowingArchive())
        return m_archiveClients;
    const auto& owner = m_observation->clientsOwner();
    if (!isLive(owner))
        return {};
    return owner->clients().toVector();
}

std::optional<int> ClientListViewController::topLevelIndex(const Client& client) const
{
    const auto shown = shownClients();
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].get() == &client)
            return static_cast<int>(i);
    return std::nullopt;
}

std::shared_ptr<Client> ClientListViewController::firstShownClient() const
{
    const auto shown = shownClients();
    return shown.empty() ? nullptr : shown.front();
}

bool ClientListViewController::showsOnlyArchivedJobs(const Client& client) const
{
    return isShowingArchive() && !client.isArchived();
}

std::shared_ptr<Client> ClientListViewController::clientForItem(const QString& item) const
{
    if (auto client = Client::objectWithID(item))
        return client;
    if (auto job = Job::objectWithID(item))
        return job->client();
    return nullptr;
}

std::optional<QString> ClientListViewController::itemAtRow(int row) const
{
    const QModelIndex index = m_outlineView->indexForRow(row);
    if (!index.isValid())
        return std::nullopt;
    return index.data(ClientListModel::IDRole).toString();
}

int ClientListViewController::rowOfItem(const QString& item) const
{
    return m_outlineView->rowForIndex(m_model->firstIndexOf(item));
}

std::shared_ptr<BaseObject> ClientListViewController::containerOfJobRow(int row) const
{
    const auto item = itemAtRow(row);
    auto job = item ? Job::objectWithID(*item) : nullptr;
    if (!job)
        return nullptr;
    if (auto folder = job->parentJobFolder())
        return folder;
    return job->client();
}

std::shared_ptr<BaseObject> ClientListViewController::newJobContainer(int row) const
{
    const auto item = itemAtRow(row);
    if (!item)
        return nullptr;
    if (auto client = Client::objectWithID(*item))
        return client;
    auto job = Job::objectWithID(*item);
    if (!job)
        return nullptr;
    if (job->isJobFolder())
        return job;
    if (auto folder = job->parentJobFolder())
        return folder;
    return job->client();
}

std::optional<QString> ClientListViewController::clientIDOfJobIndex(const QModelIndex& index) const
{
    auto job = Job::objectWithID(index.data(ClientListModel::IDRole).toString());
    auto client = job ? job->client() : nullptr;
    if (!client)
        return std::nullopt;
    return client->id();
}

std::optional<QString> ClientListViewController::clientIDOfJobRow(int row) const
{
    return clientIDOfJobIndex(m_outlineView->indexForRow(row));
}

bool ClientListViewController::isInside(const QString& id, const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    for (QModelIndex step = index.parent(); step.isValid(); step = step.parent())
        if (step.data(ClientListModel::IDRole).toString() == id)
            return true;
    return false;
}

bool ClientListViewController::rowIsInside(const QString& id, int row) const
{
    return isInside(id, m_outlineView->indexForRow(row));
}

bool ClientListViewController::shouldSelectItem(const QString& item) const
{
    const auto kind = ClientListModel::kindOf(item);
    return kind == ClientListModel::Kind::Client || kind == ClientListModel::Kind::Job;
}

std::shared_ptr<Job> ClientListViewController::activeTimingJob() const
{
    return isLive(m_activeTimingJob) ? m_activeTimingJob : nullptr;
}

// ----- loading and observation

void ClientListViewController::profileChanged(const Notification& notification)
{
    auto posted = profileOf(notification);
    if (!isLive(posted))
        return;
    if (isLive(m_profile) && m_profile->id() == posted->id())
        return;
    m_profile = posted;
    invalidateTokens();
    load(posted);
}

void ClientListViewController::selectedDetailObjectChanged(const Notification& notification)
{
    if (std::dynamic_pointer_cast<Profile>(postedObject(notification)))
        m_outlineView->selectionModel()->clearSelection();
}

void ClientListViewController::load(const std::shared_ptr<Profile>& profile)
{
    // Tokens go at once: a change set already queued for the old lists must not reach the rows.
    invalidateTokens();
    QPointer<ClientListViewController> self(this);
    MainQueue::async(
        [self, profile] {
            if (self)
                self->observe(profile);
        },
        this);
}

void ClientListViewController::observe(const std::shared_ptr<Profile>& profile)
{
    invalidateTokens();
    if (!isLive(profile)) {
        m_observation->forgetClients();
        m_archiveClients.clear();
        m_model->reset({});
        return;
    }
    m_profileToken = profile->observe([this](const db::ObjectChange& change) { profileObjectChanged(change); });
    m_observation->observeClients(profile);
}

void ClientListViewController::profileObjectChanged(const db::ObjectChange& change)
{
    if (change.kind != db::ObjectChange::Kind::Deleted)
        return;
    m_profile.reset();
    invalidateTokens();
    load(nullptr);
}

void ClientListViewController::invalidateTokens()
{
    m_profileToken.invalidate();
    m_observation->invalidateTokens();
}

const db::NotificationToken* ClientListViewController::clientsNotificationToken() const
{
    return m_observation->clientsToken();
}

bool ClientListViewController::hasJobListNotificationToken(const QString& key) const
{
    return m_observation->hasJobListToken(key);
}

bool ClientListViewController::insertRow(const QString& containerID, int index, const QString& id)
{
    return m_observation->insertRow(containerID, index, id);
}

bool ClientListViewController::removeRow(const QString& containerID, int index)
{
    return m_observation->removeRow(containerID, index);
}

// ----- selection and detail

void ClientListViewController::selectIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    m_outlineView->selectionModel()->setCurrentIndex(index,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ClientListViewController::forward(const std::shared_ptr<BaseObject>& object)
{
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->postSelectedDetailObjectChanged(object);
}

void ClientListViewController::refreshVisibleJobRows()
{
    const QRect visible = m_outlineView->viewport()->rect();
    for (QModelIndex index = m_outlineView->indexAt(visible.topLeft()); index.isValid();
         index = m_outlineView->indexBelow(index)) {
        if (!m_outlineView->visualRect(index).intersects(visible))
            break;
        if (index.data(ClientListModel::KindRole).toInt() == static_cast<int>(ClientListModel::Kind::Job))
            emit m_model->dataChanged(index, index);
    }
}

void ClientListViewController::outlineViewSelectionDidChange()
{
    const QModelIndex selected = m_outlineView->selectedIndex();
    m_selectedInvoiceToken.invalidate();
    updateAddJobButton();
    refreshVisibleJobRows();
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->invalidateMenuItems();
    // A row removed inside a write: nothing is forwarded or observed until the write ends.
    if (!selected.isValid() || db::Database::defaultDatabase().isInWriteTransaction())
        return;
    const QString item = selected.data(ClientListModel::IDRole).toString();
    if (auto job = Job::objectWithID(item)) {
        auto client = job->client();
        auto owner = client ? client->profile() : nullptr;
        if (isLive(owner)) {
            rememberSelection(*owner, *client, job.get());
            const auto choice = UserDefaults::standard().stringForKey(selectedInvoiceJobKey());
            if (choice && *choice == job->id()) {
                auto invoice = job->invoice();
                if (isLive(invoice) && invoice->finalized())
                    forward(job);
                else if (invoice)
                    forward(invoice);
            } else {
                forward(usualDetail(job));
            }
            if (auto invoice = job->invoice(); isLive(invoice))
                m_selectedInvoiceToken =
                    invoice->observe([this](const db::ObjectChange& change) { selectedInvoiceChanged(change); });
        }
    } else if (auto client = Client::objectWithID(item)) {
        auto owner = client->profile();
        if (isLive(owner)) {
            rememberSelection(*owner, *client, nullptr);
            forward(client);
        }
    }
    updateGenerateInvoiceButton(item);
}

void ClientListViewController::rememberSelection(const Profile& profile, const Client& client, const Job* job)
{
    // Each write reaches the disk, and the restore selects what is stored already.
    if (InterfaceState::selectedClientListID(profile) != client.id())
        InterfaceState::setSelectedClientListID(profile, client.id());
    const auto group = selectionGroup(client);
    if (!job)
        InterfaceState::removeSelectedJobID(client, group);
    else if (InterfaceState::selectedJobID(client, group) != job->id())
        InterfaceState::setSelectedJobID(client, job->id(), group);
}

void ClientListViewController::updateGenerateInvoiceButton(const QString& item)
{
    if (!m_generateInvoiceButton)
        return;
    if (auto client = Client::objectWithID(item); client && !client->isArchived()) {
        m_generateInvoiceButton->setEnabled(true);
        return;
    }
    auto job = Job::objectWithID(item);
    auto invoice = job ? job->invoice() : nullptr;
    if (!job || !invoice || invoice->finalized()) {
        m_generateInvoiceButton->setEnabled(false);
        return;
    }
    auto client = job->client();
    m_generateInvoiceButton->setEnabled(!(client && client->containsJob(*job, true)));
}

void ClientListViewController::selectedInvoiceChanged(const db::ObjectChange& change)
{
    if (change.kind == db::ObjectChange::Kind::Error)
        return;
    if (change.kind == db::ObjectChange::Kind::Deleted) {
        m_selectedInvoiceToken.invalidate();
        return;
    }
    const QModelIndex selected = m_outlineView->selectedIndex();
    auto selectedJob = Job::objectWithID(selected.data(ClientListModel::IDRole).toString());
    for (const auto& property : change.properties) {
        if (property.name != QLatin1String("finalized") || property.newValue.typeId() != QMetaType::Bool)
            continue;
        auto invoice = selectedJob ? selectedJob->invoice() : nullptr;
        auto job = invoice ? invoice->job() : nullptr;
        bool enabled = false;
        if (isLive(job) && !invoice->finalized()) {
            auto client = job->client();
            enabled = !(client && client->containsJob(*job, true));
        }
        if (m_generateInvoiceButton)
            m_generateInvoiceButton->setEnabled(enabled);
    }
}

void ClientListViewController::rowClicked(int row)
{
    const auto item = itemAtRow(row);
    auto job = item ? Job::objectWithID(*item) : nullptr;
    if (!job || job->isJobFolder())
        return;
    UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.objectForKey(selectedInvoiceJobKey()))
        return;
    defaults.removeObjectForKey(selectedInvoiceJobKey());
    m_model->refreshRows(job->id());
    forward(usualDetail(job));
}

void ClientListViewController::jobItemsButtonClicked(int row)
{
    if (row > 0 && row != selectedRow())
        m_outlineView->selectRow(row);
}

void ClientListViewController::invoiceButtonClicked(int row)
{
    if (row <= 0)
        return;
    if (row != selectedRow())
        m_outlineView->selectRow(row);
    const auto item = itemAtRow(row);
    auto job = item ? Job::objectWithID(*item) : nullptr;
    if (!job)
        return;
    forward(otherDetail(job));
    InterfaceState::storeAsSelectedInvoiceJob(*job);
    m_model->refreshRows(job->id());
}

void ClientListViewController::setSelectedItemID(std::optional<QString> id)
{
    m_selectedItemID = std::move(id);
    if (!m_selectedItemID)
        return;
    revealJob(*m_selectedItemID);
    const int row = rowOfItem(*m_selectedItemID);
    if (row >= 0) {
        m_outlineView->selectRow(row);
        scrollRowToVisible(row);
        // A row already selected is not drawn anew by the selection: its look may have followed
        // the invoice choice that its caller has just ended.
        m_model->refreshRows(*m_selectedItemID);
    }
}

void ClientListViewController::revealJob(const QString& id)
{
    if (id.isEmpty())
        return;
    auto job = Job::objectWithID(id);
    if (!job)
        return;
    auto client = job->client();
    auto owner = client ? client->profile() : nullptr;
    if (!isLive(owner))
        return;
    const bool archived = client->isArchived() || client->containsJob(*job, true);
    const auto target = archived ? kSelectedJobGroup::archived : kSelectedJobGroup::active;
    if (target == shownGroup()) {
        expandDownToJob(*job, *client);
        return;
    }
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->setClientListGroup(target, owner);
    QPointer<ClientListViewController> self(this);
    m_revealExpansionScheduler([self, job, client] {
        if (self && isLive(job) && isLive(client))
            self->expandDownToJob(*job, *client);
    });
}

void ClientListViewController::reveal(const std::shared_ptr<BaseObject>& object)
{
    auto job = std::dynamic_pointer_cast<Job>(object);
    std::shared_ptr<Client> client = job ? job->client() : std::dynamic_pointer_cast<Client>(object);
    if (!isLive(client))
        return;
    auto owner = client->profile();
    AppDelegate* delegate = AppDelegate::shared();
    if (!isLive(owner) || !delegate)
        return;
    const bool archived = client->isArchived() || (job && client->containsJob(*job, true));
    const auto target = archived ? kSelectedJobGroup::archived : kSelectedJobGroup::active;
    const bool selectable = shouldSelectItem(object->id());

    if (m_profile == owner && target == shownGroup()) {
        if (job)
            expandDownToJob(*job, *client);
        const int row = rowOfItem(object->id());
        if (row == -1)
            return;
        if (selectable && row != selectedRow())
            m_outlineView->selectRow(row);
        scrollRowToVisible(row);
        return;
    }
    if (m_profile == owner) {
        delegate->setClientListGroup(target, owner);
    } else {
        InterfaceState::setClientListGroup(*owner, target);
        delegate->setProfile(owner);
    }
    if (selectable) {
        const auto group = archived && !client->isArchived() ? kSelectedJobGroup::archived : kSelectedJobGroup::active;
        InterfaceState::setSelectedClientListID(*owner, client->id());
        if (!job) {
            InterfaceState::removeSelectedJobID(*client, group);
            return;
        }
        InterfaceState::setSelectedJobID(*client, job->id(), group);
    }
    if (!job)
        return;
    if (!InterfaceState::expandedIDs(*owner).contains(client->id()))
        InterfaceState::addExpandedID(*owner, client->id());
    for (const auto& folder : job->enclosingFolders()) {
        auto folderClient = folder->client();
        const auto group = folderClient && folderClient->containsJob(*folder, true) ? kSelectedJobGroup::archived
                                                                                     : kSelectedJobGroup::active;
        InterfaceState::addExpandedID(*client, folder->id(), group);
    }
}

void ClientListViewController::scrollRowToVisible(int row)
{
    const QModelIndex index = m_outlineView->indexForRow(row);
    if (!index.isValid())
        return;
    QRect wanted = m_outlineView->visualRect(index);
    wanted.setHeight(wanted.height() + kScrollExtraHeight);
    QScrollBar* bar = m_outlineView->verticalScrollBar();
    const int viewportHeight = m_outlineView->viewport()->height();
    if (wanted.bottom() >= viewportHeight)
        bar->setValue(bar->value() + wanted.bottom() + 1 - viewportHeight);
    else if (wanted.top() < 0)
        bar->setValue(bar->value() + wanted.top());
}

void ClientListViewController::activeTimingItemChanged(const Notification& notification)
{
    const QString* id = notification.objectAs<QString>();
    auto timing = id ? JobTimingItem::objectWithID(*id) : nullptr;
    auto item = timing ? timing->jobItem() : nullptr;
    auto section = item ? item->section() : nullptr;
    auto job = section ? section->job() : nullptr;
    // Job rows show whether the timer records on them.
    refreshVisibleJobRows();
    if (!isLive(job)) {
        m_activeTimingJob.reset();
        return;
    }
    m_activeTimingJob = job;
    if (m_outlineView->selectedIndex().isValid())
        return;
    if (auto client = job->client())
        expandShown(client->id());
    if (auto folder = job->parentJobFolder(); folder && folder->isJobFolder())
        expandShown(folder->id());
    const int row = rowOfItem(job->id());
    if (row >= 0) {
        m_outlineView->selectRow(row);
        scrollRowToVisible(row);
    }
}

void ClientListViewController::selectFirstClientIfNeeded()
{
    if (!m_outlineView->selectedIndex().isValid()) {
        auto first = firstShownClient();
        const int row = isLive(first) ? rowOfItem(first->id()) : -1;
        if (row >= 0)
            m_outlineView->selectRow(row);
    }
    if (!m_outlineView->selectedIndex().isValid())
        forward(isLive(m_profile) ? m_profile : nullptr);
}

} // namespace tessary
