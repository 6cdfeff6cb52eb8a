/*
 * Turns the text of number fields into values and values into text. The readers accept the user's
 * locale first and the C locale second, and return nothing for unreadable or out-of-range input. A
 * caller then builds a reason with one of the refusal methods and passes it to refuse(), which
 * restores the stored text.
 */
#include "templateeditor/LayoutItemFieldInput.h"
#include "controls/RefusalMark.h"
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tessary {

// Both ends of the range are accepted: with sideRange, "1" is read and "0" gives none. An empty
// text fails in both locales.
std::optional<int64_t> LayoutItemFieldInput::wholeNumber(const QString& text, ClosedRange<int64_t> range)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    qlonglong value = QLocale().toLongLong(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toLongLong(trimmed, &ok);
    if (!ok || value < range.lower || value > range.upper)
        return std::nullopt;
    return value;
}

std::optional<double> LayoutItemFieldInput::number(const QString& text, ClosedRange<double> range)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // The finite check is needed for NaN, which would pass both range comparisons because each of
    // them is false for it.
    if (!ok || !std::isfinite(value) || value < range.lower || value > range.upper)
        return std::nullopt;
    return value;
}

void LayoutItemFieldInput::refuse(QLineEdit* field, const QString& storedText, const QString& reason)
{
    QApplication::beep();
    // Printed before setText() below replaces the refused text.
    std::fprintf(stderr, "Refused \"%s\": %s\n", qPrintable(field->text().trimmed()), qPrintable(reason));
    field->setText(storedText);
    field->setModified(false);
    RefusalMark::show(field, reason);
}

QString LayoutItemFieldInput::refusalReason(const QString& text, const QString& kind, const QString& lower, const QString& upper)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QCoreApplication::translate("LayoutItemPane", "Type %1 from %2 to %3.").arg(kind, lower, upper);
    // The four values are filled in by one arg() call, so a typed "%2" is shown as it is. Chained
    // calls would replace it with the next value.
    return QCoreApplication::translate("LayoutItemPane", "\u201c%1\u201d is not %2 from %3 to %4.").arg(trimmed, kind, lower, upper);
}

QString LayoutItemFieldInput::numberRefusal(const QString& text, ClosedRange<double> range)
{
    return refusalReason(text, QCoreApplication::translate("LayoutItemPane", "a number"), rangeEndText(range.lower),
                         rangeEndText(range.upper));
}

QString LayoutItemFieldInput::wholeNumberRefusal(const QString& text, ClosedRange<int64_t> range)
{
    return refusalReason(text, QCoreApplication::translate("LayoutItemPane", "a whole number"),
                         QLocale().toString(qlonglong(range.lower)), QLocale().toString(qlonglong(range.upper)));
}

QString LayoutItemFieldInput::numberText(double value)
{
    return QLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

// For 10.1f, to_chars writes "10.1"; reading that back as a double gives the double nearest 10.1,
// which the other overload prints just as short.
QString LayoutItemFieldInput::numberText(float value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = value;
    std::from_chars(buffer, written.ptr, shortest);
    return numberText(shortest);
}

QString LayoutItemFieldInput::rangeEndText(double value)
{
    return QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace tessary
