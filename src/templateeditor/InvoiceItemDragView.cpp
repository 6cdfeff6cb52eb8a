/*
 * Draws a capsule-shaped tile with its type's name and starts a copy drag when the left button
 * goes down on it. Size hint and painting take the label's font from the same helper, so the room
 * reserved matches the text drawn. The drag reuses the tile's own painting as its picture and
 * carries mime data that encodes the type on request.
 */
#include "templateeditor/InvoiceItemDragView.h"
#include "templateeditor/InvoiceItemMimeData.h"
#include <QDrag>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tessary {

namespace {
constexpr double labelPointSize = 11.4;

QFont labelFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(labelPointSize);
    return font;
}

QLinearGradient verticalGradient(const QRectF& rect, QColor top, QColor bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

void fillCapsule(QPainter& painter, const QRectF& rect, const QLinearGradient& gradient)
{
    // Half the shorter side makes the ends full semicircles: a capsule 80 by 20 gets a radius of
    // 10.
    const double radius = 0.5 * std::min(rect.width(), rect.height());
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, gradient);
}
} // namespace

InvoiceItemDragView::InvoiceItemDragView(QWidget* parent) : QWidget(parent) {}

void InvoiceItemDragView::setType(InvoiceLayoutItemType type)
{
    // No redisplay: the sidebar sets the types before the tiles are first shown. The label's
    // width does change what the layout gives the tile.
    m_type = type;
    setAccessibleName(displayName(type));
    updateGeometry();
}

QSize InvoiceItemDragView::sizeHint() const
{
    const QFontMetricsF metrics(labelFont(font()));
    // Rounded up before the margins are added, so a label 50.2 wide gets 51 + 24 = 75, about 12
    // points on either side.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(displayName(m_type)))) + 24,
                 static_cast<int>(std::ceil(metrics.height())) + 8);
}

void InvoiceItemDragView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF bounds = rect();
    fillCapsule(painter, bounds, verticalGradient(bounds, QColor(165, 182, 229), QColor(125, 130, 199)));
    // The lighter capsule is one point smaller all round, which leaves the darker one showing as a
    // rim.
    const QRectF inner = bounds.adjusted(1, 1, -1, -1);
    fillCapsule(painter, inner, verticalGradient(inner, QColor(226, 233, 253), QColor(207, 222, 250)));

    // One line at its natural size, centred, with a white shadow a point below; the label is
    // black on the light capsule in either look.
    const QString label = displayName(m_type);
    const QFont font = labelFont(this->font());
    const QFontMetricsF metrics(font, this);
    const QSizeF size(metrics.horizontalAdvance(label), metrics.height());
    const QPointF origin = bounds.topLeft() + QPointF((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2);
    // drawText takes the baseline, not the top of the line, so the ascent is added to the centred
    // top edge.
    const QPointF baseline = origin + QPointF(0, metrics.ascent());
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(baseline + QPointF(0, 1), label);
    painter.setPen(Qt::black);
    painter.drawText(baseline, label);
}

QPixmap InvoiceItemDragView::draggingImage() const
{
    // grab() is not const, though here it just renders the widget through paintEvent.
    return const_cast<InvoiceItemDragView*>(this)->grab();
}

void InvoiceItemDragView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data.
    drag->setMimeData(new InvoiceItemMimeData(m_type));
    drag->setPixmap(draggingImage());
    // The picture is the whole tile at its own size, so the press position serves unchanged as the
    // hot spot.
    drag->setHotSpot(event->position().toPoint());
    execDrag(*drag);
    drag->deleteLater();
}

void InvoiceItemDragView::execDrag(QDrag& drag)
{
    drag.exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace tessary
