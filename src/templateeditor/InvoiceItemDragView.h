#pragma once
#include "model/InvoiceLayoutItemType.h"
#include <QWidget>

class QDrag;

namespace tessary {

// A sidebar tile of one kind of layout item: a capsule with the kind's name. Pressing it starts a
// copy drag of the kind and its default text, which the page turns into a new item and any text
// field takes as the item's token.
class InvoiceItemDragView : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceItemDragView(QWidget* parent = nullptr);
    InvoiceLayoutItemType type() const { return m_type; }
    void setType(InvoiceLayoutItemType type);

    QSize sizeHint() const override;
    // Never narrower than the label, which is drawn at its natural size.
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The picture under the pointer while dragging: the tile as drawn.
    QPixmap draggingImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Runs the drag; tests replace it, as a real drag holds its own event loop.
    virtual void execDrag(QDrag& drag);

private:
    InvoiceLayoutItemType m_type = InvoiceLayoutItemType::shape;
};

} // namespace tessary
