#include "invoicerender/DrawnPage.h"

namespace tessary {

namespace {
// Beyond this many separate areas one rectangle around them all is drawn.
constexpr size_t separateAreasMaximum = 16;
} // namespace

QImage& DrawnPage::imageFor(QSize size, double ratio, QImage::Format format)
{
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    if (m_image.size() != pixels || m_image.format() != format || m_image.devicePixelRatio() != ratio) {
        m_image = QImage(pixels, format);
        m_image.setDevicePixelRatio(ratio);
        m_allStale = true;
    }
    return m_image;
}

void DrawnPage::markStale(const QRect& area)
{
    if (m_allStale || area.isEmpty())
        return;
    QRect merged = area;
    for (bool grown = true; grown;) {
        grown = false;
        for (auto it = m_stale.begin(); it != m_stale.end();) {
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
