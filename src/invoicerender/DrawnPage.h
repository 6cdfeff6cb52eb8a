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
    // Pages of more device pixels are not kept: a page sized in hundreds of inches would take
    // gigabytes for each of its images.
    static constexpr qint64 maximumPixels = qint64(4096) * 4096;

    // The kept image for a device of that size, scale and format; a new one is stale everywhere.
    // A null image for a page past maximumPixels, which is then drawn as it is painted.
    QImage& imageFor(QSize size, double ratio, QImage::Format format);
    const QImage& image() const { return m_image; }
    // The kept image's rows under the area, sharing its pixels, and the points from the page's top
    // to the first of them: a painter on them, moved up by those points, sets up each of its clips
    // for those rows only. The image's offset is its first row's place in the kept image.
    struct Rows {
        QImage image;
        double top;
    };
    Rows rowsOf(const QRect& area);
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
