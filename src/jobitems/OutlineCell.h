#pragma once
#include <QObject>
#include <QPersistentModelIndex>
#include <QRect>
#include <memory>

class QPainter;
class QStyleOptionViewItem;

namespace tessary {

class BaseObject;
class JobOutlineModel;

// What a cell is told when it paints its row.
struct CellPaintState {
    bool selected = false;
    bool emphasized = false; // the outline has the focus
    bool expanded = false;
    bool dark = false;
};

// The cell of one row on screen: it holds the row's observations, keeps the texts it paints and
// tells the model when they change, so only that row repaints. Cells are reused for other rows
// of the same kind; every new object first ends the observations of the previous one.
class OutlineCell : public QObject {
    Q_OBJECT
public:
    explicit OutlineCell(JobOutlineModel* model);

    // Binds the cell to a row and its object (none for a stale id).
    void bind(const QModelIndex& index, const std::shared_ptr<BaseObject>& object);
    const QPersistentModelIndex& index() const { return m_index; }
    virtual void setObjectValue(const std::shared_ptr<BaseObject>& object) = 0;
    virtual void paint(QPainter* painter, const QRect& rect, const CellPaintState& state) const = 0;
    // Recomputes the running-timer look; true when it changed.
    virtual bool updateTimingIndicator() { return false; }

    // Where the disclosure button sits in a row of this rect; empty without one.
    virtual QRect disclosureRect(const QRect&) const { return {}; }

protected:
    // Repaints the row (and re-measures it when asked).
    void changed();

    JobOutlineModel* m_model;
    QPersistentModelIndex m_index;

private:
    bool m_binding = false;
};

} // namespace tessary
