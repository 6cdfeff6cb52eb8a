#include "timer/TrayIconPainter.h"
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tessary {

namespace {
// The tile fills the slot but for a margin, so neighbouring icons keep their distance.
constexpr double marginShare = 1.0 / 11.0;
constexpr double rimShare = 1.5 / 22.0;
} // namespace

QColor TrayIconPainter::fill(State state)
{
    // Both dark enough for the light sign to read at 4.5:1, and for a light panel to set them off.
    return state == State::running ? QColor(0xc9, 0x1d, 0x2e) : QColor(0x33, 0x3d, 0x4a);
}

QColor TrayIconPainter::light() { return QColor(0xf8, 0xf9, 0xfa); }

void TrayIconPainter::paint(QPainter& painter, QSize bounds, State state)
{
    const double side = std::min(bounds.width(), bounds.height());
    const double margin = side * marginShare;
    const double rim = std::max(1.0, side * rimShare);
    const QRectF tile = QRectF((bounds.width() - side) / 2, (bounds.height() - side) / 2, side, side)
                            .adjusted(margin + rim / 2, margin + rim / 2, -margin - rim / 2, -margin - rim / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The light rim sets the tile off a dark panel; the dark fill sets it off a light one.
    painter.setPen(QPen(light(), rim));
    painter.setBrush(fill(state));
    painter.drawRoundedRect(tile, side * 0.18, side * 0.18);

    painter.setPen(Qt::NoPen);
    painter.setBrush(light());
    const QPointF centre = tile.center();
    const double sign = tile.width() * 0.46;
    if (state == State::idle) {
        // A play triangle, its weight moved right so that it looks centred.
        QPainterPath play;
        play.moveTo(centre.x() - sign * 0.36, centre.y() - sign / 2);
        play.lineTo(centre.x() + sign * 0.52, centre.y());
        play.lineTo(centre.x() - sign * 0.36, centre.y() + sign / 2);
        play.closeSubpath();
        painter.drawPath(play);
    } else {
        const double bar = sign * 0.32;
        const double gap = sign * 0.28;
        painter.drawRect(QRectF(centre.x() - gap / 2 - bar, centre.y() - sign / 2, bar, sign));
        painter.drawRect(QRectF(centre.x() + gap / 2, centre.y() - sign / 2, bar, sign));
    }
    painter.restore();
}

} // namespace tessary
