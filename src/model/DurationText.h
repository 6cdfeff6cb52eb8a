#pragma once
#include <QFont>
#include <QString>

namespace tessary {

// Hours and minutes (and seconds with showSeconds) separated by colons, with no day part:
// 90061 seconds are "25:01". Seconds round to whole seconds, halves away from zero; minutes and
// seconds always have two digits, hours two only with leadingZero. Not a number, or 2^63 seconds
// or more either way, gives "XX:XX:XX". A negative value is its magnitude's text after a "-",
// unless it rounds to zero.
QString durationString(double seconds, bool showSeconds, bool leadingZero);

// A font whose digits all have the same advance, so that a running duration does not jitter:
// the font itself when its digits already do, else DejaVu Sans in the same size and style.
QFont monospacedDigitFont(const QFont& font);

} // namespace tessary
