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

QColor AppColors::panelFieldShade(bool dark, bool editable)
{
    // A grey body over the light pane read as a disabled field, so the light well is white.
    if (dark)
        return editable ? QColor::fromRgbF(0.09f, 0.09f, 0.09f, 0.85f) : white(1.0, 0.03);
    return editable ? white(1.0, 1.0) : white(0.0, 0.04);
}

QColor AppColors::panelFieldRim(bool dark, bool editable)
{
    // The faint light rim is lost on a light pane: there the well gets a dark hairline.
    if (dark)
        return white(1.0, editable ? 0.05 : 0.03);
    return white(0.0, editable ? 0.35 : 0.12);
}

QColor AppColors::selectionAccentColor() { return selectionAccentColor(Appearance::shared().isDark()); }

QColor AppColors::selectionAccentColor(bool dark)
{
    return NamedColors::color(ControlKeys::defaultJobTableRowSelection, dark).value_or(controlAccentColor());
}

QColor AppColors::rowFlashShade()
{
    static const QColor shade = white(0.0, 0.2);
    return shade;
}

} // namespace tessary
