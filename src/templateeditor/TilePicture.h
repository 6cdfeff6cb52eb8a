#pragma once
#include <QImage>
#include <QRect>

class QPainter;

namespace tessary {

// A tile's picture of a page, drawn smoothly into its place. The picture is scaled once for the
// place and the device's pixels and kept, so that painting only copies it.
class TilePicture {
public:
    const QImage& image() const { return m_image; }
    // The place in the tile's coordinates.
    QRect rect() const { return m_rect; }
    // Shows the picture in that place; scaled at once for a whole-number device scale, while its
    // pixels are fresh in the caches.
    void setImage(const QImage& image, const QRect& rect, qreal deviceScale);
    void clear() { setImage(QImage(), QRect(), 0); }
    void draw(QPainter& painter);

private:
    // The kept picture for a whole-number device scale, made when missing or made for another.
    const QImage& scaledImage(int scale);

    QImage m_image;
    QRect m_rect;
    QImage m_scaled;
};

} // namespace tessary
