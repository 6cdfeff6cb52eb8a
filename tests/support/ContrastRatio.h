#pragma once
#include <QColor>
#include <algorithm>
#include <cmath>

namespace tessary::test {

// The colour laid over the background, as the eye sees it.
inline QColor over(const QColor& color, const QColor& background)
{
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + background.redF() * (1 - a)),
                            float(color.greenF() * a + background.greenF() * (1 - a)),
                            float(color.blueF() * a + background.blueF() * (1 - a)));
}

// WCAG relative luminance of an opaque sRGB colour.
inline double relativeLuminance(const QColor& color)
{
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// WCAG contrast ratio of a colour drawn on an opaque background: 1 to 21; text needs 4.5.
inline double contrastRatio(const QColor& foreground, const QColor& background)
{
    const double a = relativeLuminance(over(foreground, background));
    const double b = relativeLuminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace tessary::test
