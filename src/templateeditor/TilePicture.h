#pragma once
#include <QImage>
#include <QRect>

class QPainter;

namespace tessary {

// A tile's picture of a page, drawn smoothly into its place. The picture is scaled once for the
// place and the device's pixels and only that copy is kept, so that painting only copies it and a
// strip of many tiles holds no full-size pictures.
class TilePicture {
public:
    // The picture itself while it is kept: when no scaled copy could be made for the device.
    const QImage& image() const { return m_image; }
    // The place in the tile's coordinates.
    QRect rect() const { return m_rect; }
    bool isEmpty() const { return m_image.isNull() && m_scaled.isNull(); }
    // Shows the picture in that place. For a whole-number device scale it is scaled at once, while
    // its pixels are fresh in the caches, and let go; for any other it is kept as it is.
    void setImage(const QImage& image, const QRect& rect, qreal deviceScale);
    void clear() { setImage(QImage(), QRect(), 0); }
    // Draws the picture; false when the painter draws at another device scale than the kept copy
    // was made for, and the picture is needed again.
    bool draw(QPainter& painter);
    // The device scale setImage should be given for drawing with the painter: 0 when it draws at
    // no whole-number scale or off the device's pixels, so that the picture itself is kept.
    static qreal deviceScale(const QPainter& painter);

private:
    // The kept picture for a whole-number device scale, made when missing or made for another.
    const QImage& scaledImage(int scale);

    QImage m_image;
    QRect m_rect;
    QImage m_scaled;
};

} // namespace tessary
