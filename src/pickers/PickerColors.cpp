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

} // namespace tessary
