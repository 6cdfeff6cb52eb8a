/*
 * Shows and hides two thin child widgets of the canvas as guide lines. Both are created together
 * by whichever update comes first, so hideBoth on a fresh object makes them too.
 */
#include "templateeditor/SnapGuides.h"
#include <QWidget>

namespace tessary {

const QColor SnapGuides::color = QColor(240, 158, 255);

namespace {
QWidget* makeGuide(QWidget* canvas)
{
    auto* guide = new QWidget(canvas);
    // A guide lies over the page, so without this it would take mouse events meant for the canvas.
    guide->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = guide->palette();
    palette.setColor(QPalette::Window, SnapGuides::color);
    guide->setPalette(palette);
    // Else it takes the role of the canvas's surroundings.
    guide->setBackgroundRole(QPalette::Window);
    guide->setAutoFillBackground(true);
    guide->hide();
    return guide;
}
} // namespace

SnapGuides::SnapGuides(QWidget* canvas) : m_canvas(canvas) {}

void SnapGuides::createGuides()
{
    m_vertical = makeGuide(m_canvas);
    m_horizontal = makeGuide(m_canvas);
}

void SnapGuides::updateVertical(int64_t x, bool hidden, std::optional<int64_t> selectedX)
{
    if (!m_vertical)
        createGuides();
    if (hidden) {
        m_vertical->hide();
        return;
    }
    // With x at 40, an item whose left edge is 40 gets the guide in column 40; for its right edge
    // at 40 the guide moves to column 39, the item's last one.
    const int64_t d = selectedX == x ? 0 : -1;
    m_vertical->setGeometry(static_cast<int>(x + d), 0, 1, m_canvas->height());
    m_vertical->show();
    m_vertical->raise();
}

void SnapGuides::updateHorizontal(int64_t y, bool hidden, std::optional<int64_t> selectedY)
{
    if (!m_horizontal)
        createGuides();
    if (hidden) {
        m_horizontal->hide();
        return;
    }
    const int64_t d = selectedY == y ? 0 : -1;
    m_horizontal->setGeometry(0, static_cast<int>(y + d), m_canvas->width(), 1);
    m_horizontal->show();
    m_horizontal->raise();
}

void SnapGuides::hideBoth()
{
    updateVertical(0, true, std::nullopt);
    updateHorizontal(0, true, std::nullopt);
}

} // namespace tessary
