#pragma once
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <optional>

class QMimeData;
class QWidget;

namespace tessary {

class ClientListViewController;
class ClientOutlineView;
class DragMoveCache;
struct DragRow;
class SpringLoading;

// Drags in the sidebar: rows dragged out as their ids, and drops that reorder the active
// clients, move or copy a job or folder into a client or folder, or hand job items and sections
// to the job-items outline. Only drags from this process count, and only ids shaped as UUIDs
// are looked up.
class ClientListDragAndDrop : public QObject {
    Q_OBJECT
public:
    struct Drag {
        const QMimeData* data = nullptr;
        bool copy = false;
        bool fromThisProcess = false;
    };
    // Where a drop goes: the container (none for the top level) and the child index there, -1
    // for a drop on the container's own row.
    struct Target {
        std::optional<QString> item;
        int childIndex = -1;
        bool operator==(const Target&) const = default;
    };
    enum Operation { none = 0, copy = 1, move = 16 };

    ClientListDragAndDrop(ClientListViewController& controller, ClientOutlineView& view);

    // The dragged row's data; none for the blank row and rows of objects gone meanwhile.
    static QMimeData* mimeDataForItem(const QString& item);

    // The operation a drop at the target would do; may retarget a client drop.
    Operation validate(const Drag& drag, Target& target);
    // One move of a drag over the viewport: spring loading, the answer and the indicator.
    Operation dragMoved(const Drag& drag, const QPoint& position);
    bool accept(const Drag& drag, const Target& target);
    // Clients of the active group moved, in order, to the index among the top-level rows.
    void reorderClients(const QStringList& ids, int index);

    // The target under a point of the viewport.
    Target targetAt(const QPoint& position) const;
    // Where the indicator goes for a target: a row outlined, or a line between rows.
    QRect indicatorRect(const Target& target) const;
    QRect currentIndicator() const { return m_indicator; }
    // The drag left the outline: no pending spring, and what it opened closes after the delay.
    void dragLeft();
    SpringLoading& springLoading() const { return *m_springLoading; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startDrag(const QPersistentModelIndex& index);
    // What a target needs of the row at the index; remembered while a drag moves over it.
    DragRow rowUnder(const QModelIndex& index) const;
    Target targetIn(const DragRow& row, const QPoint& position) const;
    void setIndicator(const QRect& rect);
    Drag dragOf(const QObject* source, const QMimeData* data, Qt::KeyboardModifiers modifiers) const;

    ClientListViewController& m_controller;
    ClientOutlineView& m_view;
    SpringLoading* m_springLoading;
    DragMoveCache* m_moves;
    QWidget* m_indicatorView = nullptr;
    QRect m_indicator;
    QPoint m_pressPosition;
    QPersistentModelIndex m_pressedIndex;
};

} // namespace tessary
