/*
 * Remembers, for the length of one drag over a tree view, the last row looked up and the answers
 * already given for proposed drops, so that callers can reuse them. begin subscribes to the
 * changes that could make them stale, and each such change empties the whole memory through
 * forget. end drops the memory and the subscriptions. Outside begin and end the lookups return
 * null and the remember calls store nothing.
 */
#include "clientlist/DragMoveCache.h"
#include "clientlist/ClientListKeys.h"
#include "platform/db/Database.h"
#include <QEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTreeView>

namespace tessary {

// The view is also the QObject parent, so it deletes the cache if nothing else has done so
// earlier.
DragMoveCache::DragMoveCache(QTreeView& view) : QObject(&view), m_view(view) {}

void DragMoveCache::begin(const QMimeData* data, bool fromThisProcess)
{
    // Repeated calls for the same drag keep what is remembered. The data is compared by address
    // alone, so end must run before another drag could reuse that address.
    if (m_active && data == m_data && fromThisProcess == m_fromThisProcess)
        return;
    // Removes the previous drag's connections; otherwise they would pile up beside the new ones.
    end();
    m_active = true;
    m_data = data;
    m_fromThisProcess = fromThisProcess;
    m_clientDrag = data && data->hasFormat(QString(ClientListKeys::clientDragType));
    auto forgetAll = [this] { forget(); };
    if (QAbstractItemModel* model = m_view.model()) {
        m_connections.push_back(connect(model, &QAbstractItemModel::rowsInserted, this, forgetAll));
        m_connections.push_back(connect(model, &QAbstractItemModel::rowsRemoved, this, forgetAll));
        m_connections.push_back(connect(model, &QAbstractItemModel::rowsMoved, this, forgetAll));
        m_connections.push_back(connect(model, &QAbstractItemModel::dataChanged, this, forgetAll));
        m_connections.push_back(connect(model, &QAbstractItemModel::layoutChanged, this, forgetAll));
        m_connections.push_back(connect(model, &QAbstractItemModel::modelReset, this, forgetAll));
    }
    if (QItemSelectionModel* selection = m_view.selectionModel())
        m_connections.push_back(connect(selection, &QItemSelectionModel::selectionChanged, this, forgetAll));
    m_connections.push_back(connect(&m_view, &QTreeView::expanded, this, forgetAll));
    m_connections.push_back(connect(&m_view, &QTreeView::collapsed, this, forgetAll));
    m_connections.push_back(connect(m_view.verticalScrollBar(), &QScrollBar::valueChanged, this, forgetAll));
    m_connections.push_back(connect(m_view.horizontalScrollBar(), &QScrollBar::valueChanged, this, forgetAll));
    m_view.viewport()->installEventFilter(this);
    // Whether a job may move can change with any commit (a lock, an invoice finalized).
    m_commits = db::Database::defaultDatabase().observe(forgetAll);
}

void DragMoveCache::end()
{
    forget();
    if (!m_active)
        return;
    m_active = false;
    m_data = nullptr;
    m_clientDrag = false;
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_view.viewport()->removeEventFilter(this);
    m_commits.invalidate();
}

void DragMoveCache::forget()
{
    m_row.reset();
    m_answers.clear();
}

const DragRow* DragMoveCache::row(const QModelIndex& index) const
{
    // The pointer is into m_row, so use it before the next forget or rememberRow.
    return m_active && m_row && m_row->index == index ? &*m_row : nullptr;
}

void DragMoveCache::rememberRow(const DragRow& row)
{
    if (m_active)
        m_row = row;
}

// Copy and move are remembered apart, so the same target can have an answer for each. The returned
// pointer does not outlast forget and should not be kept across rememberAnswer.
const DragMoveCache::Answer* DragMoveCache::answer(const ClientListDragAndDrop::Target& proposed, bool copy) const
{
    if (!m_active)
        return nullptr;
    // The latest answers are the likeliest.
    for (auto it = m_answers.rbegin(); it != m_answers.rend(); ++it)
        if (it->copy == copy && it->proposed == proposed)
            return &*it;
    return nullptr;
}

void DragMoveCache::rememberAnswer(const Answer& answer)
{
    // Without an active drag no signal would clear the answer, so it is not stored.
    if (m_active)
        m_answers.push_back(answer);
}

bool DragMoveCache::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view.viewport() && event->type() == QEvent::Resize)
        forget();
    // The event is only watched; returning true would keep the viewport from handling its own
    // resize.
    return false;
}

} // namespace tessary
