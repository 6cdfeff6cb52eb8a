#pragma once
#include <QImage>
#include <QRect>
#include <vector>

namespace tessary {

// What a page view last drew on screen, kept so that a paint of a part whose drawing did not
// change (a snap guide moved away, a window uncovered) copies those pixels instead of drawing the
// items there again. Parts whose drawing changed are marked stale and drawn anew into the image,
// each in one rectangle, before the paint copies from it.
class DrawnPage {
public:
    // The kept image for a device of that size, scale and format; a new one is stale everywhere.
    QImage& imageFor(QSize size, double ratio, QImage::Format format);
    const QImage& image() const { return m_image; }
    // The kept image's rows from its top down to the area's last, sharing its pixels: a painter
    // on it sets up each of its clips for those rows only, while every pixel keeps its place.
    QImage rowsThrough(const QRect& area);
    bool hasStale() const { return m_allStale || !m_stale.empty(); }
    bool isAllStale() const { return m_allStale; }
    void markStale(const QRect& area);
    void markAllStale();
    // The stale rectangles, overlapping or touching ones merged into their bounds; none are left.
    std::vector<QRect> takeStale();

private:
    QImage m_image;
    std::vector<QRect> m_stale;
    bool m_allStale = true;
};

} // namespace tessary
