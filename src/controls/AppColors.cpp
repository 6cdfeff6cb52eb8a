#include "AppColors.h"
#include "Appearance.h"
#include "ControlKeys.h"
#include "NamedColors.h"
#include "SystemVersion.h"
#include <QApplication>
#include <QPalette>

namespace tessary {

namespace {

QColor white(qreal white, qreal alpha)
{
    return QColor::fromRgbF(white, white, white, alpha);
}

} // namespace

QColor AppColors::windowBackgroundColor() { return QApplication::palette().color(QPalette::Window); }

QColor AppColors::underPageBackgroundColor() { return QApplication::palette().color(QPalette::Mid); }

QColor AppColors::controlAccentColor() { return QApplication::palette().color(QPalette::Highlight); }

QColor AppColors::mainWindowBackground(bool dark)
{
    if (dark)
        return windowBackgroundColor();
    if (SystemVersion::major() >= 27)
        return underPageBackgroundColor();
    return NamedColors::color(ControlKeys::mainWindowBackground, false).value_or(windowBackgroundColor());
}

QColor AppColors::boxShade(bool dark) { return dark ? white(0.0, 0.3) : white(1.0, 0.06); }

QColor AppColors::lightOnlyBoxShade(bool dark) { return dark ? QColor(Qt::transparent) : boxShade(false); }

QColor AppColors::backgroundShade(bool dark)
{
    if (!dark && SystemVersion::major() >= 27)
        return white(1.0, 0.48);
    return Qt::transparent;
}

QColor AppColors::panelFieldShade(bool dark)
{
    return dark ? QColor::fromRgbF(0.09f, 0.09f, 0.09f, 0.85f) : white(0.0, 0.25);
}

QColor AppColors::selectionAccentColor() { return selectionAccentColor(Appearance::shared().isDark()); }

QColor AppColors::selectionAccentColor(bool dark)
{
    return NamedColors::color(ControlKeys::defaultJobTableRowSelection, dark).value_or(controlAccentColor());
}

QColor AppColors::panelFieldFill()
{
    static const QColor fill = white(1.0, 0.05);
    return fill;
}

QColor AppColors::rowFlashShade()
{
    static const QColor shade = white(0.0, 0.2);
    return shade;
}

} // namespace tessary
