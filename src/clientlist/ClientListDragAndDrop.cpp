#include "clientlist/ClientListDragAndDrop.h"
#include "app/AppDelegate.h"
#include "app/JobItemsController.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/DragMoveCache.h"
#include "clientlist/SidebarDragPayload.h"
#include "clientlist/SpringLoading.h"
#include "controls/AppColors.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "platform/db/Database.h"
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace tessary {

namespace {
constexpr int kIndicatorLine = 2;

bool isLive(const std::shared_ptr<Job>& job) { return job && !job->isInvalidated(); }
bool isLive(const std::shared_ptr<Client>& client) { return client && !client->isInvalidated(); }

// Job items and sections are the job-items outline's; the sidebar passes their drag data on.
bool hasJobItems(const QMimeData& data)
{
    return data.hasFormat(QString(ClientListKeys::jobItemDragType)) || data.hasFormat(QString(ClientListKeys::jobSectionDragType));
}
} // namespace

ClientListDragAndDrop::ClientListDragAndDrop(ClientListViewController& controller, ClientOutlineView& view)
    : QObject(&view), m_controller(controller), m_view(view), m_springLoading(new SpringLoading(controller, view)),
      m_moves(new DragMoveCache(view))
{
    view.setAcceptDrops(true);
    view.viewport()->setAcceptDrops(true);
    view.viewport()->installEventFilter(this);
    m_indicatorView = new QWidget(view.viewport());
    m_indicatorView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicatorView->installEventFilter(this);
    m_indicatorView->hide();
}

QMimeData* ClientListDragAndDrop::mimeDataForItem(const QString& item)
{
    QLatin1StringView type;
    if (auto client = Client::objectWithID(item); isLive(client) && !client->isTrashed())
        type = ClientListKeys::clientDragType;
    else if (auto job = Job::objectWithID(item); isLive(job) && !job->isTrashed())
        type = job->isJobFolder() ? ClientListKeys::jobFolderDragType : ClientListKeys::jobDragType;
    else
        return nullptr;
    // The sidebar selects one row at a time, so a drag carries one.
    return SidebarDragPayload::mimeData({{type, item}});
}

ClientListDragAndDrop::Operation ClientListDragAndDrop::validate(const Drag& drag, Target& target)
{
    // Drags from elsewhere could move or copy the user's data without their knowing.
    if (!drag.data || !drag.fromThisProcess || drag.data->formats().isEmpty())
        return none;
    const QMimeData& data = *drag.data;
    const Operation operation = drag.copy ? copy : move;

    if (hasJobItems(data)) {
        auto job = target.item && target.childIndex == -1 ? Job::objectWithID(*target.item) : nullptr;
        AppDelegate* app = AppDelegate::shared();
        JobItemsController* items = app ? app->jobItemsViewController() : nullptr;
        if (!isLive(job) || !items)
            return none;
        return items->canMoveOrCopyToJob(data, *job, drag.copy) ? operation : none;
    }

    if (data.hasFormat(QString(ClientListKeys::clientDragType))) {
        if (m_controller.isShowingArchive() || target.item
            || SidebarDragPayload::idsOf(data, ClientListKeys::clientDragType).isEmpty())
            return none;
        const int count = m_controller.profile() ? m_controller.profile()->clients().count() : 0;
        if (target.childIndex < 0 || target.childIndex > count)
            target.childIndex = count;
        return move;
    }

    auto draggedID = SidebarDragPayload::idOf(data, ClientListKeys::jobDragType);
    if (!draggedID)
        draggedID = SidebarDragPayload::idOf(data, ClientListKeys::jobFolderDragType);
    if (!draggedID || !target.item)
        return none;
    auto dragged = Job::objectWithID(*draggedID);
    if (!isLive(dragged) || !isLive(dragged->client()))
        return none;
    std::shared_ptr<Client> targetClient;
    if (auto folder = Job::objectWithID(*target.item)) {
        if (!folder->isJobFolder() || folder == dragged || folder->isInside(*dragged))
            return none;
        targetClient = folder->client();
    } else {
        targetClient = Client::objectWithID(*target.item);
    }
    if (!isLive(targetClient))
        return none;
    const bool ownClient = targetClient == dragged->client();
    if (!drag.copy && ownClient)
        return move;
    if (m_controller.isShowingArchive())
        return none;
    if (drag.copy && ownClient)
        return copy;
    return dragged->isModifiable() ? operation : none;
}

bool ClientListDragAndDrop::accept(const Drag& drag, const Target& target)
{
    m_springLoading->cancelSpringLoadingTimer();
    Target checked = target;
    if (validate(drag, checked) == none)
        return false;
    const QMimeData& data = *drag.data;
    if (hasJobItems(data)) {
        AppDelegate* app = AppDelegate::shared();
        JobItemsController* items = app ? app->jobItemsViewController() : nullptr;
        auto job = Job::objectWithID(*checked.item);
        if (!items || !isLive(job))
            return false;
        m_springLoading->setDropTargetID(checked.item);
        items->moveOrCopyToJob(data, job, drag.copy);
        return true;
    }
    if (const QStringList clientIDs = SidebarDragPayload::idsOf(data, ClientListKeys::clientDragType);
        !clientIDs.isEmpty()) {
        reorderClients(clientIDs, checked.childIndex);
        return true;
    }
    auto draggedID = SidebarDragPayload::idOf(data, ClientListKeys::jobDragType);
    if (!draggedID)
        draggedID = SidebarDragPayload::idOf(data, ClientListKeys::jobFolderDragType);
    auto dragged = draggedID ? Job::objectWithID(*draggedID) : nullptr;
    if (!isLive(dragged))
        return false;
    auto folder = Job::objectWithID(*checked.item);
    auto client = folder ? folder->client() : Client::objectWithID(*checked.item);
    if (!isLive(client))
        return false;
    m_springLoading->setDropTargetID(checked.item);
    // A drop on a row lands at the top of that row's list.
    m_controller.moveOrCopyJob(dragged, client, folder, std::max(0, checked.childIndex), drag.copy, false);
    return true;
}

void ClientListDragAndDrop::reorderClients(const QStringList& ids, int index)
{
    ClientListViewController::deliverPendingChanges();
    auto profile = m_controller.profile();
    if (!profile || profile->isInvalidated() || m_controller.isShowingArchive())
        return;
    const std::optional<QString> selected = m_controller.itemAtRow(m_view.selectedRow());
    auto clients = profile->clients();
    auto positionOf = [&](const QString& id) {
        for (int i = 0; i < clients.count(); ++i)
            if (clients.at(i)->id() == id)
                return i;
        return -1;
    };
    QStringList expanded;
    std::shared_ptr<Client> lastMoved;
    int dropIndex = index;
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    for (const QString& id : ids) {
        const int old = positionOf(id);
        if (old < 0)
            continue;
        auto client = clients.at(old);
        lastMoved = client;
        const int row = m_controller.rowOfItem(id);
        if (row >= 0 && m_view.isExpanded(m_view.indexForRow(row)))
            expanded << id;
        m_controller.removeRow(QString(), old);
        if (old < index)
            --dropIndex;
        m_controller.insertRow(QString(), dropIndex, id);
        clients.move(old, std::min(dropIndex, clients.count() - 1));
        ++dropIndex;
    }
    database.commitWrite({m_controller.clientsNotificationToken()});
    for (const QString& id : expanded) {
        auto client = Client::objectWithID(id);
        if (isLive(client) && !client->isTrashed())
            m_controller.setItemExpanded(true, m_controller.rowOfItem(id));
    }
    if (selected) {
        const int row = m_controller.rowOfItem(*selected);
        if (row >= 0)
            m_view.selectRow(row);
    }
}

DragRow ClientListDragAndDrop::rowUnder(const QModelIndex& index) const
{
    if (const DragRow* known = m_moves->row(index))
        return *known;
    DragRow row;
    row.index = index;
    row.rect = m_view.visualRect(index);
    if (const QModelIndex parent = index.parent(); parent.isValid())
        row.parentItem = parent.data(ClientListModel::IDRole).toString();
    row.id = index.data(ClientListModel::IDRole).toString();
    row.kind = static_cast<ClientListModel::Kind>(index.data(ClientListModel::KindRole).toInt());
    row.expanded = m_view.isExpanded(index);
    m_moves->rememberRow(row);
    return row;
}

ClientListDragAndDrop::Target ClientListDragAndDrop::targetAt(const QPoint& position) const
{
    const QModelIndex index = m_view.indexAt(position);
    if (!index.isValid())
        return {std::nullopt, -1};
    return targetIn(rowUnder(index), position);
}

ClientListDragAndDrop::Target ClientListDragAndDrop::targetIn(const DragRow& row, const QPoint& position) const
{
    const QRect& rect = row.rect;
    const int at = row.index.row();
    // The blank row stands for the end of the clients.
    if (row.id.isEmpty())
        return {std::nullopt, position.y() < rect.center().y() ? at : at + 1};
    const bool container = row.kind == ClientListModel::Kind::Client || row.kind == ClientListModel::Kind::Folder;
    // A job row's middle is the row itself, where job items drop; halves would leave it none.
    const int edge = container || row.kind == ClientListModel::Kind::Job ? rect.height() / 4 : rect.height() / 2;
    if (position.y() < rect.top() + edge)
        return {row.parentItem, at};
    if (position.y() >= rect.bottom() - edge + 1 && !(container && row.expanded))
        return {row.parentItem, at + 1};
    if (!container && row.kind != ClientListModel::Kind::Job)
        return {row.parentItem, at};
    return {row.id, -1};
}

ClientListDragAndDrop::Operation ClientListDragAndDrop::dragMoved(const Drag& drag, const QPoint& position)
{
    m_moves->begin(drag.data, drag.fromThisProcess);
    const QModelIndex index = m_view.indexAt(position);
    std::optional<DragRow> row;
    if (index.isValid())
        row = rowUnder(index);
    const Target proposed = row ? targetIn(*row, position) : Target{std::nullopt, -1};
    // Spring loading hears of every move of a drag that is no client drag, whatever the answer.
    if (drag.fromThisProcess && drag.data && !m_moves->isClientDrag())
        m_springLoading->update(row ? std::optional<QString>(row->id) : std::nullopt, *drag.data,
                                proposed.childIndex < 0 ? proposed.item : std::nullopt);
    DragMoveCache::Answer answer;
    if (const DragMoveCache::Answer* known = m_moves->answer(proposed, drag.copy)) {
        answer = *known;
    } else {
        answer.proposed = proposed;
        answer.copy = drag.copy;
        answer.target = proposed;
        answer.operation = validate(drag, answer.target);
        if (answer.operation != none)
            answer.indicator = indicatorRect(answer.target);
        m_moves->rememberAnswer(answer);
    }
    setIndicator(answer.indicator);
    return answer.operation;
}

QRect ClientListDragAndDrop::indicatorRect(const Target& target) const
{
    auto* model = m_controller.listModel();
    QModelIndex parent;
    if (target.item) {
        parent = model->firstIndexOf(*target.item);
        if (!parent.isValid())
            return {};
    }
    const int width = m_view.viewport()->width();
    if (target.childIndex < 0) {
        if (!parent.isValid())
            return {};
        const QRect row = m_view.visualRect(parent);
        return row.adjusted(-row.left() + 8, 0, 0, 0);
    }
    const int count = model->rowCount(parent);
    int y = 0;
    int left = 8;
    if (target.childIndex < count) {
        const QRect row = m_view.visualRect(model->index(target.childIndex, 0, parent));
        y = row.top();
        left = row.left();
    } else if (count > 0) {
        QModelIndex last = model->index(count - 1, 0, parent);
        const QRect row = m_view.visualRect(last);
        y = row.bottom() + 1;
        left = row.left();
    }
    return QRect(left, y - kIndicatorLine / 2, width - left - 8, kIndicatorLine);
}

void ClientListDragAndDrop::dragLeft()
{
    m_moves->end();
    setIndicator({});
    m_springLoading->clearMarkedDropTarget();
    m_springLoading->cancelSpringLoadingTimer();
    m_springLoading->scheduleSpringLoadedContainerClosing(std::nullopt);
}

void ClientListDragAndDrop::setIndicator(const QRect& rect)
{
    if (rect == m_indicator)
        return;
    m_indicator = rect;
    if (rect.isEmpty()) {
        m_indicatorView->hide();
        return;
    }
    m_indicatorView->setGeometry(rect.adjusted(-1, -1, 1, 1));
    m_indicatorView->show();
    m_indicatorView->raise();
    m_indicatorView->update();
}

ClientListDragAndDrop::Drag ClientListDragAndDrop::dragOf(const QObject* source, const QMimeData* data,
                                                          Qt::KeyboardModifiers modifiers) const
{
    Drag drag;
    drag.data = data;
    drag.fromThisProcess = source != nullptr;
    drag.copy = modifiers & Qt::ControlModifier;
    return drag;
}

void ClientListDragAndDrop::startDrag(const QPersistentModelIndex& index)
{
    QMimeData* data = mimeDataForItem(index.data(ClientListModel::IDRole).toString());
    if (!data)
        return;
    auto* drag = new QDrag(&m_view);
    drag->setMimeData(data);
    drag->setPixmap(m_view.viewport()->grab(m_view.visualRect(index)));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    m_moves->end();
    setIndicator({});
    m_springLoading->cancelSpringLoadingTimer();
    m_springLoading->closeSpringLoadedContainers();
}

bool ClientListDragAndDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_indicatorView) {
        if (event->type() == QEvent::Paint) {
            QPainter painter(m_indicatorView);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(AppColors::selectionAccentColor(), kIndicatorLine));
            painter.setBrush(Qt::NoBrush);
            const QRectF area = QRectF(m_indicatorView->rect()).adjusted(1.5, 1.5, -1.5, -1.5);
            if (m_indicator.height() > kIndicatorLine)
                painter.drawRoundedRect(area, 6, 6);
            else
                painter.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
            return true;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressPosition = mouse->position().toPoint();
            m_pressedIndex = m_view.indexAt(m_pressPosition);
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton) || !m_pressedIndex.isValid()
            || (mouse->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
            return false;
        const QPersistentModelIndex index = std::exchange(m_pressedIndex, QPersistentModelIndex());
        startDrag(index);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        if (event->type() == QEvent::DragEnter)
            m_moves->end();
        const Operation operation = dragMoved(dragOf(move->source(), move->mimeData(), move->modifiers()),
                                              move->position().toPoint());
        if (operation != none) {
            move->setDropAction(operation == copy ? Qt::CopyAction : Qt::MoveAction);
            move->accept();
        } else if (event->type() == QEvent::DragEnter && move->source()) {
            // Refusing the entry would keep every later move of the drag from the sidebar, so a
            // drag entering over a row it cannot drop on could never reach one it can.
            move->setDropAction(Qt::IgnoreAction);
            move->accept();
        } else {
            move->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        dragLeft();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        m_moves->end();
        setIndicator({});
        // The target is read from rows that every earlier commit has reached.
        ClientListViewController::deliverPendingChanges();
        const Drag drag = dragOf(drop->source(), drop->mimeData(), drop->modifiers());
        if (accept(drag, targetAt(drop->position().toPoint()))) {
            drop->setDropAction(drag.copy ? Qt::CopyAction : Qt::MoveAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace tessary
