#pragma once
#include <QColor>
#include <QRect>

class QPainter;

namespace tessary {

// The rounded box behind a capsule's label, filled antialiased with no pen. Where the painter
// blends a copy exactly as it fills the shape (a 32-bit image, whole-pixel offsets, plain source
// over), the box comes from a copy filled once: a text shows the same few boxes again and again,
// and filling a curved shape costs many times copying its pixels.
class CapsuleBox {
public:
    static void draw(QPainter& painter, const QRect& box, double radius, const QColor& fill);
    // Whether draw would copy instead of filling the shape; for tests.
    static bool copies(const QPainter& painter);
};

} // namespace tessary
