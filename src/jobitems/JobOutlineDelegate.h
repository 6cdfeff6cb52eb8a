#pragma once
#include "jobitems/OutlineCellPool.h"
#include <QStyledItemDelegate>

namespace tessary {

class JobOutlineModel;
class JobOutlineView;

// Paints each row through its cell and edits titles and amounts in place.
class JobOutlineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Field { None, Title, Amount };

    JobOutlineDelegate(JobOutlineModel* model, JobOutlineView* view);

    OutlineCellPool& cells() { return m_cells; }
    // Which field of a row the next editor edits.
    void setEditingField(Field field) { m_field = field; }
    Field editingField() const { return m_field; }
    // The field of the row under a point; None outside the editable fields.
    Field fieldAt(const QModelIndex& index, const QRect& rowRect, const QPoint& point);
    QRect fieldRect(const QModelIndex& index, const QRect& rowRect, Field field);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    JobOutlineModel* m_model;
    JobOutlineView* m_view;
    mutable OutlineCellPool m_cells;
    Field m_field = Field::None;
};

} // namespace tessary
