#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tessary {

// Where a top-level window opens: wholly inside the screen's available area, counting the title
// bar and borders that the window manager adds.
class WindowPlacement {
public:
    // The top-left corner of a frame of that size centred across the area, with a third of the
    // free height above it and two thirds below, as a desktop centres a new window. A frame
    // larger than the area starts at the area's edge.
    static QPoint centredIn(QSize frame, const QRect& area);

    // Moves the window so that its frame is centred on the screen of the other window (the
    // primary screen without one). Before the window has a frame of its own, the other window's
    // decoration stands in for it, or without one that of any window shown: all come from the
    // same window manager.
    static void centreOnScreen(QWidget& window, const QWidget* other);

    // Gives the window the wanted size, made smaller where its frame would not fit the available
    // area of that screen, and centres it there.
    static void fitOnScreen(QWidget& window, QSize wanted, const QWidget* other);
};

} // namespace tessary
