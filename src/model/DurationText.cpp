#include "DurationText.h"
#include <QFontMetricsF>
#include <cmath>
#include <cstdint>

namespace tessary {

namespace {

QString part(int64_t value, bool padded)
{
    return (padded && value <= 9 ? QStringLiteral("0") : QString()) + QString::number(value);
}

} // namespace

QString durationString(double seconds, bool showSeconds, bool leadingZero)
{
    const double magnitude = std::fabs(seconds);
    if (std::isnan(seconds) || magnitude >= 0x1p63)
        return QStringLiteral("XX:XX:XX");

    // llround rounds halves away from zero; every magnitude below 2^63 fits.
    const int64_t total = std::llround(magnitude);
    QString text = total != 0 && seconds < 0 ? QStringLiteral("-") : QString();
    text += part(total / 3600, leadingZero) + u':' + part(total / 60 % 60, true);
    if (showSeconds)
        text += u':' + part(total % 60, true);
    return text;
}

QFont monospacedDigitFont(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(u'0');
    bool equal = true;
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        equal = equal && metrics.horizontalAdvance(QChar(digit)) == advance;
    if (equal)
        return font;

    // Qt before 6.7 cannot switch on tabular figures; DejaVu Sans has them by default.
    QFont result(font);
    result.setFamily(QStringLiteral("DejaVu Sans"));
    result.setStyleName(QString()); // a style name of the old family would override weight and italic
    return result;
}

} // namespace tessary
