#pragma once
#include "model/Clamped.h"
#include "model/TemplateLimits.h"
#include <QString>
#include <cstdint>
#include <optional>

class QLineEdit;

namespace tessary {

// Reading the inspectors' number fields. Text that does not read completely, or a value outside
// the field's range, gives none: the field then refuses it rather than storing 0.
class LayoutItemFieldInput {
public:
    static std::optional<int64_t> wholeNumber(const QString& text, ClosedRange<int64_t> range);
    static std::optional<double> number(const QString& text, ClosedRange<double> range);

    // A refused text: a beep, a console line, the stored value shown again and the reason
    // marked on the field.
    static void refuse(QLineEdit* field, const QString& storedText, const QString& reason);
    // Why the text was refused, naming what the field takes (kind: "a number") and its range.
    static QString refusalReason(const QString& text, const QString& kind, const QString& lower, const QString& upper);
    // The reason for a field of numbers within the range.
    static QString numberRefusal(const QString& text, ClosedRange<double> range);
    // The same for a field of whole numbers.
    static QString wholeNumberRefusal(const QString& text, ClosedRange<int64_t> range);

    static QString wholeNumberText(int64_t value) { return QString::number(value); }
    // Shortest text that reads back the same, whatever the C locale.
    static QString numberText(double value);
    // A stored float as the shortest text that reads back as that float: 10.1, not the
    // 10.100000381469727 of its widening to double.
    static QString numberText(float value);
    // An end of an accepted range as a refusal tells it: in plain digits, never as 1e+06.
    static QString rangeEndText(double value);

    // What a template file may hold; a width or height is at least 1.
    static constexpr int64_t largestPage = TemplateLimits::largestPage;
    static constexpr ClosedRange<int64_t> positionRange{-largestPage, largestPage};
    static constexpr ClosedRange<int64_t> sideRange{1, largestPage};
    static constexpr ClosedRange<int64_t> spaceRange{0, largestPage};
    static constexpr ClosedRange<int64_t> lineMeasureRange{0, TemplateLimits::largestLineMeasure};
    static constexpr ClosedRange<double> radiusRange{0, double(largestPage)};
    static constexpr ClosedRange<double> fontSizeRange{1, TemplateLimits::largestFontSize};
};

} // namespace tessary
