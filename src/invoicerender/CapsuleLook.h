#pragma once
#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <memory>

class QPaintDevice;
class QPainter;
class QTextFormat;
class QTextLayout;

namespace tessary {

// What a capsule's format gives its measuring and drawing: the label measured and shaped in the
// capsule's font against the measuring device, its frame and its colour. Worked out once per
// format: a text shows the same few capsules again and again, and binding a font to a device and
// shaping a label cost far more than drawing it.
struct CapsuleLook {
    QSizeF labelSize;
    double descent = 0;
    double ascent = 0;
    // PlaceholderObject::capsuleFrame of the label, y upward from the baseline.
    QRectF frame;
    // The label's colour as the pen it is drawn with, made once: a pen made from a colour for
    // every capsule drawn is an allocation each.
    QPen labelPen;
    // Shaped once; it keeps the measuring device's sizes on any painter.
    std::shared_ptr<QTextLayout> layout;
    // The layout's glyphs, placed from its origin: on an image they draw as the layout does,
    // without the line's walk through its items and formats for every capsule. None for a
    // label underlined or struck out.
    QList<QGlyphRun> glyphRuns;

    // Draws the label with its top-left at origin in the painter's pen.
    void drawLabel(QPainter& painter, const QPointF& origin) const;

    static const CapsuleLook& of(const QTextFormat& format, QPaintDevice* measuringDevice);
};

} // namespace tessary
