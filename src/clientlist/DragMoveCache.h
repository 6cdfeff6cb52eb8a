#pragma once
#include "clientlist/ClientListDragAndDrop.h"
#include "clientlist/ClientListModel.h"
#include "platform/db/Notifications.h"
#include <QObject>
#include <QPersistentModelIndex>
#include <QRect>
#include <vector>

class QTreeView;

namespace tessary {

// The row under a drag's pointer, as a drop target is found from it.
struct DragRow {
    QPersistentModelIndex index;
    QRect rect;
    QString id;
    std::optional<QString> parentItem;
    ClientListModel::Kind kind = ClientListModel::Kind::Blank;
    bool expanded = false;
};

// What the moves of one drag over the sidebar found: the row last under the pointer and, per
// drop target, the answer and the indicator. A drag's moves mostly stay over one row, so they
// ask nothing of the database and repaint nothing. Everything is forgotten on any change of the
// rows, their layout, the selection or the stored data, and when the drag ends; a drop is always
// validated afresh.
class DragMoveCache : public QObject {
    Q_OBJECT
public:
    struct Answer {
        ClientListDragAndDrop::Target proposed;
        bool copy = false;
        ClientListDragAndDrop::Target target;
        ClientListDragAndDrop::Operation operation = ClientListDragAndDrop::none;
        QRect indicator;
    };

    explicit DragMoveCache(QTreeView& view);

    // Starts caching for the drag; another drag's data forgets what the earlier one found.
    void begin(const QMimeData* data, bool fromThisProcess);
    // The drag is over: forget everything and stop watching.
    void end();
    bool isActive() const { return m_active; }
    bool isClientDrag() const { return m_clientDrag; }

    const DragRow* row(const QModelIndex& index) const;
    void rememberRow(const DragRow& row);
    const Answer* answer(const ClientListDragAndDrop::Target& proposed, bool copy) const;
    void rememberAnswer(const Answer& answer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forget();

    QTreeView& m_view;
    bool m_active = false;
    const QMimeData* m_data = nullptr;
    bool m_fromThisProcess = false;
    bool m_clientDrag = false;
    std::optional<DragRow> m_row;
    std::vector<Answer> m_answers;
    std::vector<QMetaObject::Connection> m_connections;
    db::NotificationToken m_commits;
};

} // namespace tessary
