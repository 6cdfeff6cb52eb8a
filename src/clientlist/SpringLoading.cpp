#include "clientlist/SpringLoading.h"
#include "clientlist/ClientListDelegate.h"
#include "clientlist/SidebarDragPayload.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListRowPainter.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "model/Job.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include <QMimeData>
#include <QTimer>
#include <cstdlib>

namespace tessary {

SpringLoading::SpringLoading(ClientListViewController& controller, ClientOutlineView& view)
    : QObject(&view), m_controller(controller), m_view(view)
{
}

double SpringLoading::springingDelay()
{
    const UserDefaults::Value value = UserDefaults::standard().objectForKey(QString(ClientListKeys::springingDelayKey));
    if (!value)
        return defaultDelay;
    if (auto real = value->real())
        return *real;
    if (auto integer = value->integer())
        return static_cast<double>(*integer);
    if (const QString* text = value->string()) {
        // Read in the C locale, in full, with no leading blank.
        const QByteArray bytes = text->toUtf8();
        if (bytes.isEmpty() || static_cast<unsigned char>(bytes.front()) <= ' ')
            return defaultDelay;
        bool ok = false;
        const double number = QLocale::c().toDouble(*text, &ok);
        return ok ? number : defaultDelay;
    }
    return defaultDelay;
}

bool SpringLoading::isSpringingEnabled()
{
    const UserDefaults::Value value = UserDefaults::standard().objectForKey(QString(ClientListKeys::springingEnabledKey));
    if (value)
        if (auto flag = value->boolean())
            return *flag;
    return true;
}

QTimer* SpringLoading::makeTimer(std::function<void()> fire)
{
    // A QTimer fires inside the drag's own event loop; it goes with this object.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(static_cast<int>(springingDelay() * 1000));
    connect(timer, &QTimer::timeout, this, std::move(fire));
    timer->start();
    return timer;
}

void SpringLoading::update(const QPoint& position, const QMimeData& data, const std::optional<QString>& dropTarget)
{
    const QModelIndex index = m_view.indexAt(position);
    std::optional<QString> id;
    if (index.isValid())
        id = index.data(ClientListModel::IDRole).toString();
    update(id, data, dropTarget);
}

void SpringLoading::update(const std::optional<QString>& id, const QMimeData& data, const std::optional<QString>& dropTarget)
{
    if (dropTarget != m_currentDropTarget)
        clearMarkedDropTarget();
    m_currentDropTarget = dropTarget;
    scheduleSpringLoadedContainerClosing(id);
    if (id == m_itemID)
        return;
    cancelSpringLoadingTimer();
    m_itemID = id;
    if (!id)
        return;
    if (isSpringingEnabled() && canSpringLoad(*id, data)) {
        const QString springing = *id;
        m_timer = makeTimer([this, springing] {
            if (m_itemID != springing)
                return;
            m_timer->deleteLater();
            m_timer = nullptr;
            springLoad(springing);
        });
    }
}

bool SpringLoading::canSpringLoad(const QString& id, const QMimeData& data) const
{
    const QModelIndex index = m_controller.listModel()->firstIndexOf(id);
    const auto kind = ClientListModel::kindOf(id);
    if (kind == ClientListModel::Kind::Client || kind == ClientListModel::Kind::Folder)
        return index.isValid() && !m_view.isExpanded(index);
    if (!SidebarDragPayload::idOf(data, ClientListKeys::jobItemDragType)
        && !SidebarDragPayload::idOf(data, ClientListKeys::jobSectionDragType))
        return false;
    auto job = Job::objectWithID(id);
    if (!job || job->isInvalidated() || job->isJobFolder() || !job->isEditable())
        return false;
    return shownJobID() != id;
}

std::optional<QString> SpringLoading::shownJobID() const
{
    // The selected job row is the job whose items the job-items outline shows.
    const auto selected = m_controller.itemAtRow(m_view.selectedRow());
    if (selected && ClientListModel::kindOf(*selected) == ClientListModel::Kind::Job)
        return selected;
    return std::nullopt;
}

void SpringLoading::springLoad(const QString& id)
{
    const int row = m_controller.rowOfItem(id);
    const auto kind = ClientListModel::kindOf(id);
    if (kind == ClientListModel::Kind::Client || kind == ClientListModel::Kind::Folder) {
        m_controller.setItemExpanded(true, row);
        if (row >= 0 && m_view.isExpanded(m_view.indexForRow(row)) && !m_containerIDs.contains(id))
            m_containerIDs << id;
        markDropTargetSelected();
    } else if (kind == ClientListModel::Kind::Job) {
        if (!m_jobShownBefore)
            m_jobShownBefore = shownJobID().value_or(QString());
        const QString key(UserDefaultsKeys::selectedInvoiceJobID);
        if (UserDefaults::standard().stringForKey(key) == id)
            UserDefaults::standard().removeObjectForKey(key);
        m_view.selectRow(row);
    }
    if (m_currentDropTarget == id)
        if (ClientListDelegate* rows = delegate())
            rows->rowPainter(id).flashForSpringLoading();
}

ClientListDelegate* SpringLoading::delegate() const
{
    return qobject_cast<ClientListDelegate*>(m_view.itemDelegate());
}

void SpringLoading::markDropTargetSelected()
{
    ClientListDelegate* rows = delegate();
    if (!rows || !m_currentDropTarget || m_controller.rowOfItem(*m_currentDropTarget) < 0)
        return;
    rows->setMarkedSelected(m_currentDropTarget);
    m_dropTargetMarked = true;
}

void SpringLoading::clearMarkedDropTarget()
{
    if (!std::exchange(m_dropTargetMarked, false))
        return;
    if (ClientListDelegate* rows = delegate())
        rows->setMarkedSelected(std::nullopt);
}

void SpringLoading::cancelSpringLoadingTimer()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_itemID.reset();
}

QStringList SpringLoading::pathOf(const QString& id) const
{
    QStringList path;
    QModelIndex index = m_controller.listModel()->firstIndexOf(id);
    for (; index.isValid(); index = index.parent())
        path << index.data(ClientListModel::IDRole).toString();
    return path;
}

bool SpringLoading::containsSelection(const QString& id) const
{
    const QModelIndex selected = m_view.selectedIndex();
    for (QModelIndex up = selected.isValid() ? selected.parent() : QModelIndex(); up.isValid(); up = up.parent())
        if (up.data(ClientListModel::IDRole).toString() == id)
            return true;
    return false;
}

void SpringLoading::scheduleSpringLoadedContainerClosing(const std::optional<QString>& exceptPathOf)
{
    if (m_containerIDs.isEmpty())
        return;
    const QStringList path = exceptPathOf ? pathOf(*exceptPathOf) : QStringList();
    for (const QString& id : m_containerIDs) {
        if (path.contains(id) || containsSelection(id)) {
            if (QTimer* timer = m_closeTimers.take(id)) {
                timer->stop();
                timer->deleteLater();
            }
        } else if (!m_closeTimers.contains(id)) {
            // The delay runs from the moment the pointer first left the container's path.
            m_closeTimers.insert(id, makeTimer([this, id] {
                if (QTimer* timer = m_closeTimers.take(id))
                    timer->deleteLater();
                if (!containsSelection(id))
                    closeSpringLoadedContainer(id);
            }));
        }
    }
}

void SpringLoading::closeSpringLoadedContainer(const QString& id)
{
    QStringList collected;
    for (const QString& container : m_containerIDs)
        if (pathOf(container).contains(id))
            collected << container;
    // Inner containers before outer ones.
    for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
        if (QTimer* timer = m_closeTimers.take(*it)) {
            timer->stop();
            timer->deleteLater();
        }
        m_controller.setItemExpanded(false, m_controller.rowOfItem(*it));
    }
    for (const QString& container : collected)
        m_containerIDs.removeAll(container);
    markDropTargetSelected();
}

void SpringLoading::closeSpringLoadedContainers()
{
    const QStringList dropPath = m_dropTargetID ? pathOf(*m_dropTargetID) : QStringList();
    for (int i = static_cast<int>(m_containerIDs.size()) - 1; i >= 0; --i) {
        if (i >= m_containerIDs.size())
            continue;
        const QString id = m_containerIDs.at(i);
        if (!dropPath.contains(id) && !containsSelection(id))
            closeSpringLoadedContainer(id);
    }
    for (QTimer* timer : std::as_const(m_closeTimers)) {
        timer->stop();
        timer->deleteLater();
    }
    m_closeTimers.clear();
    m_containerIDs.clear();
    m_dropTargetID.reset();
    // The real selection shows again.
    clearMarkedDropTarget();
    m_currentDropTarget.reset();
}

void SpringLoading::endSpringLoading(bool droppedInShownJob)
{
    cancelSpringLoadingTimer();
    if (m_jobShownBefore) {
        const QString before = *std::exchange(m_jobShownBefore, std::nullopt);
        if (!droppedInShownJob && !before.isEmpty() && Job::objectWithID(before))
            m_controller.setSelectedItemID(before);
    }
    closeSpringLoadedContainers();
}

void ClientListViewController::endSpringLoading(bool droppedInShownJob)
{
    if (auto* springLoading = m_outlineView->findChild<SpringLoading*>())
        springLoading->endSpringLoading(droppedInShownJob);
}

} // namespace tessary
