/*
 * Draws each row of the outline through a cell fetched by index and lets titles and amounts be
 * edited in place. The field set beforehand decides which editor is created and where it sits, so
 * setEditingField has to come before the view opens an editor. The editor is then filled from the
 * cell, and the finished text goes back through the cell's action methods; the model passed in by
 * Qt is not used for writing.
 */
#include "jobitems/JobOutlineDelegate.h"
#include "controls/CurrencyTextField.h"
#include "jobitems/JobItemCell.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/SectionCell.h"
#include "model/JobItem.h"
#include "model/TimerInfo.h"
#include <QLineEdit>
#include <QPainter>

namespace tessary {

namespace {
// Name of the dynamic property in which an amount editor keeps the text it was opened with, set in
// setEditorData and compared in setModelData.
const char* const initialTextProperty = "initialText";
}

JobOutlineDelegate::JobOutlineDelegate(JobOutlineModel* model, JobOutlineView* view)
    : QStyledItemDelegate(view), m_model(model), m_view(view), m_cells(model)
{
}

void JobOutlineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    OutlineCell* cell = m_cells.cellFor(index);
    if (!cell)
        return;
    CellPaintState state;
    state.selected = option.state & QStyle::State_Selected;
    // Focus may rest on the view or on its viewport, and either one counts as active.
    state.emphasized = m_view->hasFocus() || (m_view->viewport()->hasFocus());
    state.expanded = m_view->isExpanded(index);
    state.dark = m_view->isDark();
    // The cell gets the view's shared painter, so its state is restored before the next row is
    // drawn.
    painter->save();
    painter->setFont(option.font);
    cell->paint(painter, option.rect, state);
    painter->restore();
}

QSize JobOutlineDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The width of -1 leaves the width open; only the height, which the model derives from the
    // row's kind, counts.
    return QSize(-1, m_model->rowHeight(index));
}

JobOutlineDelegate::Field JobOutlineDelegate::fieldAt(const QModelIndex& index, const QRect& rowRect, const QPoint& point)
{
    // Title is tried first, so it wins a point that both rectangles contain.
    for (Field field : {Field::Title, Field::Amount})
        if (fieldRect(index, rowRect, field).contains(point))
            return field;
    return Field::None;
}

QRect JobOutlineDelegate::fieldRect(const QModelIndex& index, const QRect& rowRect, Field field)
{
    if (field == Field::None)
        return {};
    OutlineCell* cell = m_cells.cellFor(index);
    if (auto* item = qobject_cast<JobItemCell*>(cell)) {
        const JobItemCell::Layout layout = item->layout(rowRect);
        return field == Field::Title ? layout.title : layout.amount;
    }
    // Sections have a title but no amount, so asking for their amount ends in the empty rectangle
    // below, which contains no point.
    if (qobject_cast<SectionCell*>(cell) && field == Field::Title)
        return SectionCell::titleRect(rowRect);
    return {};
}

QWidget* JobOutlineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (m_field == Field::None || !m_cells.cellFor(index))
        return nullptr;
    if (m_field == Field::Amount) {
        auto* editor = new CurrencyTextField(parent);
        editor->setAlignment(Qt::AlignRight);
        return editor;
    }
    return new QLineEdit(parent);
}

void JobOutlineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    OutlineCell* cell = m_cells.cellFor(index);
    // A row refreshed while its field is being typed in (the running timer repaints it every
    // second) keeps what was typed.
    if (!line || !cell || line->isModified())
        return;
    auto* item = qobject_cast<JobItemCell*>(cell);
    // The currency field is also a QLineEdit, so it has to be tested before the plain title
    // branch.
    if (auto* amount = qobject_cast<CurrencyTextField*>(editor); amount && item) {
        amount->setClient(item->client());
        if (auto jobItem = item->jobItem())
            amount->setValue(jobItem->cost(TimerInfo::shared().runningSeconds(jobItem), std::nullopt));
        amount->setProperty(initialTextProperty, amount->text());
    } else if (item)
        line->setText(item->title());
    else if (auto* section = qobject_cast<SectionCell*>(cell))
        line->setText(section->title());
    line->selectAll();
}

void JobOutlineDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    OutlineCell* cell = m_cells.cellFor(index);
    if (!line || !cell)
        return;
    if (auto* item = qobject_cast<JobItemCell*>(cell)) {
        if (auto* amount = qobject_cast<CurrencyTextField*>(editor)) {
            // An untouched amount is no edit: it would turn a timed item into a fixed cost.
            if (amount->text() == amount->property(initialTextProperty).toString())
                return;
            const QString text = amount->text().trimmed();
            // A cleared field hands over a default Decimal without asking the parser; other text
            // is passed on as parsed.
            item->costTextFieldAction(text.isEmpty() ? std::optional<Decimal>(Decimal()) : amount->formatter().parse(text));
        } else {
            item->textFieldAction(line->text());
        }
    } else if (auto* section = qobject_cast<SectionCell*>(cell)) {
        section->textFieldAction(line->text());
    }
}

void JobOutlineDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    // The cast is needed because fieldRect is not const, while Qt calls this method as const.
    QRect rect = const_cast<JobOutlineDelegate*>(this)->fieldRect(index, option.rect, m_field);
    if (rect.isEmpty())
        rect = option.rect;
    const int height = std::min(rect.height(), editor->sizeHint().height());
    // Three pixels are added on either side: a field at x 100 with width 50 gets an editor at x 97
    // with width 56. The height never exceeds the field's.
    editor->setGeometry(rect.left() - 3, rect.center().y() - height / 2, rect.width() + 6, height);
}

} // namespace tessary
