/*
 * Sizes the pages pane and stacks its InvoiceView children in child order, painting their shadows
 * on its own surface behind them. A new page geometry or a resize runs placePages, and paintEvent
 * reads the resulting child geometry.
 */
#include "invoicerender/PageColumnView.h"
#include "invoicerender/InvoiceView.h"
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace tessary {

namespace {
constexpr int shadowRadius = 4;
constexpr int shadowOffsetY = 1;
constexpr double shadowOpacity = 0.6;
} // namespace

PageColumnView::PageColumnView(QWidget* parent) : QWidget(parent) {}

void PageColumnView::setPageGeometry(QSizeF pageSize, int count)
{
    m_pageSize = pageSize;
    const int width = static_cast<int>(std::ceil(pageSize.width() + 2 * minSideMargin));
    // Two pages 792 high need 14 + 1584 + 40 = 1638; with no pages only the bottom margin remains.
    const double height = count > 0 ? topMargin + count * pageSize.height() + count * bottomMargin : bottomMargin;
    setMinimumSize(width, static_cast<int>(std::ceil(height)));
    // Needed even if the widget keeps its size, since then no resize event would place the pages.
    placePages();
}

void PageColumnView::placePages()
{
    const QSize page(static_cast<int>(std::ceil(m_pageSize.width())), static_cast<int>(std::ceil(m_pageSize.height())));
    // In a pane narrower than the page, the page starts at the left edge rather than at a negative
    // x.
    const int x = std::max(0, (width() - page.width()) / 2);
    int index = 0;
    for (QObject* child : children()) {
        auto* view = qobject_cast<InvoiceView*>(child);
        if (!view)
            continue;
        // Computed from the index, so rounding does not add up from page to page.
        const double top = topMargin + index * (m_pageSize.height() + bottomMargin);
        view->setGeometry(QRect(QPoint(x, static_cast<int>(std::round(top))), page));
        ++index;
    }
}

void PageColumnView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePages();
}

void PageColumnView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    for (QObject* child : children()) {
        auto* view = qobject_cast<InvoiceView*>(child);
        if (!view || !view->isVisible())
            continue;
        const QRect page = view->geometry().translated(0, shadowOffsetY);
        // Skips pages whose outermost ring misses the area to repaint.
        if (!page.adjusted(-shadowRadius, -shadowRadius, shadowRadius, shadowRadius).intersects(event->rect()))
            continue;
        // Rings of falling opacity stand in for a blurred shadow.
        for (int ring = shadowRadius; ring >= 1; --ring) {
            // Gives alpha 7, 10, 15 and 30 from the outer ring inwards; the rings overlap, so the
            // shadow darkens towards the page.
            const double alpha = shadowOpacity * 255 / (shadowRadius + 1) / ring;
            painter.setBrush(QColor(0, 0, 0, static_cast<int>(alpha)));
            painter.drawRoundedRect(QRectF(page).adjusted(-ring, -ring, ring, ring), ring, ring);
        }
    }
}

} // namespace tessary
