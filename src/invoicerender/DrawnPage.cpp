/*
 * Keeps one image of a page together with the areas of it that are out of date. A paint calls
 * imageFor first, since that may replace the image and make all of it stale, then takes the areas
 * from takeStale and redraws each on the view from rowsOf. Areas are in page points, the image in
 * device pixels, with its device pixel ratio between them. While m_allStale is set it stands for
 * the whole page, so the list of areas is not added to.
 */
#include "invoicerender/DrawnPage.h"
#include <algorithm>
#include <cmath>

namespace tessary {

namespace {
// Beyond this many separate areas one rectangle around them all is drawn.
constexpr size_t separateAreasMaximum = 16;
} // namespace

QImage& DrawnPage::imageFor(QSize size, double ratio, QImage::Format format)
{
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // The product is taken in 64 bits, because two large int sides could overflow before the
    // comparison.
    if (qint64(pixels.width()) * pixels.height() > maximumPixels) {
        m_image = QImage();
        m_allStale = true;
        return m_image;
    }
    if (m_image.size() != pixels || m_image.format() != format || m_image.devicePixelRatio() != ratio) {
        m_image = QImage(pixels, format);
        m_image.setDevicePixelRatio(ratio);
        m_allStale = true;
    }
    return m_image;
}

DrawnPage::Rows DrawnPage::rowsOf(const QRect& area)
{
    if (m_image.isNull())
        return {m_image, 0};
    const double ratio = m_image.devicePixelRatio();
    // Only at whole device pixels per point does a whole point start a whole device row.
    const int first = ratio == std::floor(ratio) ? std::clamp(area.top() * static_cast<int>(ratio), 0, m_image.height() - 1) : 0;
    // At ratio 2, an area with top 10 and height 5 gives rows 20 up to 30, and the returned top is
    // 10 points. The clamp to first + 1 keeps at least one row in the view.
    const int end = std::clamp(static_cast<int>(std::ceil((area.bottom() + 1) * ratio)), first + 1, m_image.height());
    // The view borrows the pixels of m_image without owning them, so it must be gone before
    // imageFor replaces the image.
    QImage view(m_image.bits() + static_cast<qsizetype>(first) * m_image.bytesPerLine(), m_image.width(), end - first,
                m_image.bytesPerLine(), m_image.format());
    view.setDevicePixelRatio(ratio);
    view.setOffset(QPoint(0, first));
    return {view, first / ratio};
}

void DrawnPage::markStale(const QRect& area)
{
    if (m_allStale || area.isEmpty())
        return;
    QRect merged = area;
    // A merge enlarges the rectangle, which may then reach areas already passed over, so the list
    // is searched again until a pass merges nothing.
    for (bool grown = true; grown;) {
        grown = false;
        for (auto it = m_stale.begin(); it != m_stale.end();) {
            // Growing by one point makes neighbours count too: columns 0 to 9 and 10 to 19 share
            // none, yet become one area.
            if (it->intersects(merged.adjusted(-1, -1, 1, 1))) {
                merged |= *it;
                it = m_stale.erase(it);
                grown = true;
            } else {
                ++it;
            }
        }
    }
    m_stale.push_back(merged);
    if (m_stale.size() > separateAreasMaximum) {
        QRect bounds;
        for (const QRect& stale : m_stale)
            bounds |= stale;
        m_stale = {bounds};
    }
}

void DrawnPage::markAllStale()
{
    m_allStale = true;
    m_stale.clear();
}

std::vector<QRect> DrawnPage::takeStale()
{
    std::vector<QRect> stale;
    if (m_allStale)
        stale.push_back(QRect(QPoint(0, 0), (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize()));
    else
        stale.swap(m_stale);
    m_allStale = false;
    m_stale.clear();
    return stale;
}

} // namespace tessary
