#include "PickerColors.h"
#include "controls/AppColors.h"
#include "controls/NamedColors.h"
#include <QGuiApplication>
#include <QPalette>

namespace tessary {

QColor PickerColors::named(const QString& name, bool dark)
{
    return NamedColors::color(name, dark).value_or(QGuiApplication::palette().color(QPalette::WindowText));
}

QColor PickerColors::selectionAccent(bool dark) { return AppColors::selectionAccentColor(dark); }

// The accent itself is too light for white digits (under 4:1); these keep 5:1 and more.
QColor PickerColors::inputHighlight(bool dark) { return dark ? QColor(0x2a, 0x5f, 0xd1) : QColor(0x1e, 0x5a, 0xd0); }

QColor PickerColors::inputHighlightText(bool) { return Qt::white; }

} // namespace tessary
