/*
 * Sizes and places a top-level window within a screen's available area, counting its frame. The
 * frame's margins come from the window itself, else from the other window, else from one already
 * shown; they shrink the room for the size and enlarge the size that is centred.
 */
#include "controls/WindowPlacement.h"
#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tessary {

namespace {

// All zero while the window has no frame, which callers take as not yet known.
QMargins decoration(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(), frame.bottom() - inner.bottom()};
}

QMargins shownDecoration()
{
    for (const QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && shown->isWindow())
            if (const QMargins margins = decoration(*shown); !margins.isNull())
                return margins;
    return {};
}

// With an extent of 900 and a length of 600, one share of three starts 100 in, and one of two 150
// in.
int centredStart(int length, int start, int extent, int shareBefore, int shares)
{
    const int free = extent - length;
    return free <= 0 ? start : start + free * shareBefore / shares;
}

} // namespace

QPoint WindowPlacement::centredIn(QSize frame, const QRect& area)
{
    return {centredStart(frame.width(), area.left(), area.width(), 1, 2),
            centredStart(frame.height(), area.top(), area.height(), 1, 3)};
}

void WindowPlacement::centreOnScreen(QWidget& window, const QWidget* other) { fitOnScreen(window, window.size(), other); }

void WindowPlacement::fitOnScreen(QWidget& window, QSize wanted, const QWidget* other)
{
    const QWidget* decorated = other ? other->window() : nullptr;
    QScreen* screen = decorated ? decorated->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QMargins margins = decoration(window);
    if (margins.isNull() && decorated)
        margins = decoration(*decorated);
    // With no window active, as just after a dialog closed, any window shown has the decoration.
    if (margins.isNull())
        margins = shownDecoration();
    const QRect area = screen->availableGeometry();
    // The minimum size is applied last and wins, so a window with a large minimum can still exceed
    // the area.
    const QSize size = wanted.boundedTo(area.size().shrunkBy(margins)).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    // A window's position is that of its frame.
    window.move(centredIn(size.grownBy(margins), area));
}

} // namespace tessary
