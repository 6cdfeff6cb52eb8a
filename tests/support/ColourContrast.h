#pragma once
#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace tessary::test {

// The relative luminance and contrast ratio of the web content accessibility guidelines.
inline double luminance(QColor colour)
{
    auto channel = [](double value) { return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

inline double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The share of a picture's pixels at 3:1 or more against a background, the least for a graphic
// to be made out.
inline double distinctShare(const QImage& picture, QColor background)
{
    if (picture.isNull())
        return 0;
    int distinct = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            distinct += contrast(picture.pixelColor(x, y), background) >= 3.0;
    return double(distinct) / (picture.width() * picture.height());
}

// How many pixels of two pictures of one size differ.
inline int differingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

} // namespace tessary::test
