#include "templateeditor/LayoutItemFieldInput.h"
#include "controls/RefusalMark.h"
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <cstdio>

namespace tessary {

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
    if (!ok || !std::isfinite(value) || value < range.lower || value > range.upper)
        return std::nullopt;
    return value;
}

void LayoutItemFieldInput::refuse(QLineEdit* field, const QString& storedText, const QString& reason)
{
    QApplication::beep();
    std::fprintf(stderr, "Refused \"%s\": %s\n", qPrintable(field->text().trimmed()), qPrintable(reason));
    field->setText(storedText);
    field->setModified(false);
    RefusalMark::show(field, reason);
}

QString LayoutItemFieldInput::numberText(double value)
{
    return QLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

QString LayoutItemFieldInput::rangeEndText(double value)
{
    return QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace tessary
