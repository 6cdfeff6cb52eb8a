#pragma once
#include <QRectF>
#include <QSizeF>
#include <QStringView>
#include <optional>
#include <vector>

namespace tessary::import {

// The previous version's size and rectangle texts, "{8.5, 11}" and "{{40, 300}, {520, 380}}":
// the successive numbers in the text, whatever stands between them, a number that is not there
// counting as 0. A text with a number that is not finite or lies beyond ±maxMagnitude is none,
// so no such value reaches a stored length or the page size.
class GeometryText {
public:
    static constexpr double maxMagnitude = 1'000'000.0;

    // The first count numbers, 0 for those missing; none for a text with an unusable number.
    static std::optional<std::vector<double>> numbers(QStringView text, int count);
    // Width, then height.
    static std::optional<QSizeF> size(QStringView text);
    // x, y, width, height.
    static std::optional<QRectF> rect(QStringView text);
};

} // namespace tessary::import
