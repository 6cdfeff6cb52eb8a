#pragma once
#include <QColor>
#include <QSize>

class QPainter;

namespace tessary {

// The tray item's picture. Panels are light or dark whatever the application's look, so it
// brings its own colours: a filled tile with a light rim, readable on either, slate with a play
// sign while idle and red with a pause sign while a timer runs.
class TrayIconPainter {
public:
    enum class State { idle, running };

    static void paint(QPainter& painter, QSize bounds, State state);

    // The tile's fill; its rim and sign are the light colour.
    static QColor fill(State state);
    static QColor light();
};

} // namespace tessary
