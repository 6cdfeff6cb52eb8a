/*
 * Supplies the outline's colours, tinted symbols, check boxes, date texts and duration font.
 * Symbols and check boxes are rendered once into pixmaps and then served from a cache, so repeated
 * row painting only copies them. The draw methods take the pixel ratio from the painter's device,
 * which keeps the cached images sharp on each screen.
 */
#include "jobitems/OutlineStyle.h"
#include "controls/AppColors.h"
#include "controls/NamedColors.h"
#include "jobitems/JobItemsKeys.h"
#include "model/DurationText.h"
#include "platform/DateFormatter.h"
#include <QApplication>
#include <QHash>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPainter>
#include <QSvgRenderer>

// Stays outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initJobItemsResources() { Q_INIT_RESOURCE(jobitems); }

namespace tessary {

// The row selection colour comes from the accent colour instead of the named list; an unknown name
// gives an invalid QColor.
QColor OutlineStyle::namedColor(QLatin1StringView name, bool dark)
{
    if (name == JobItemsKeys::rowSelectionColor)
        return AppColors::selectionAccentColor(dark);
    return NamedColors::color(QString(name), dark).value_or(QColor());
}

QColor OutlineStyle::taskTypeColor(int taskTypeIndex)
{
    switch (taskTypeIndex) {
    case 1: return QColor(0x34, 0xc7, 0x59); // green: a fixed cost subtracted
    case 2: return QColor(0xff, 0x3b, 0x30); // red: a fixed cost
    case 3: return QColor(0xaf, 0x52, 0xde); // purple: units
    case 4: return QColor(0x8e, 0x8e, 0x93); // grey: mileage
    default: return QColor(0xff, 0xcc, 0x00); // yellow: time, and unknown types
    }
}

// Children 0, 2, 4 take the even colour and 1, 3, 5 the odd one.
QColor OutlineStyle::jobItemRowColor(int childIndex, bool dark)
{
    return namedColor(childIndex % 2 == 0 ? JobItemsKeys::alternatingRowColorEven : JobItemsKeys::alternatingRowColorOdd,
                      dark);
}

QColor OutlineStyle::selectionColor(bool emphasized, bool dark)
{
    if (emphasized)
        return AppColors::selectionAccentColor(dark);
    return dark ? QColor(0x46, 0x46, 0x4b) : QColor(0xdc, 0xdc, 0xe0);
}

QPixmap OutlineStyle::symbol(QLatin1StringView name, int size, const QColor& tint, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    // All that changes the image is in the key: name, size, tint with its alpha, and pixel ratio.
    // Entries stay for the life of the process.
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(name).arg(size).arg(tint.rgba()).arg(devicePixelRatio);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return it.value();
    // A static initialiser runs once, so the resources are registered before the first symbol is
    // loaded.
    static const bool initialised = (initJobItemsResources(), true);
    Q_UNUSED(initialised);
    QSvgRenderer renderer(QStringLiteral(":/jobitems/%1.svg").arg(name));
    // Size 16 at ratio 2 gives a pixmap of 32 by 32 pixels.
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // SourceIn keeps the drawn shape's alpha and replaces its colour, so the SVG's own colours
        // don't matter.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), tint);
    }
    // Set only after painting, so the drawing above works in raw pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, pixmap);
    return pixmap;
}

// Only the width of the rectangle sets the size; symbols are drawn square from its top left
// corner.
void OutlineStyle::drawSymbol(QPainter* painter, QLatin1StringView name, const QRect& rect, const QColor& tint)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect.topLeft(), symbol(name, rect.width(), tint, ratio));
}

void OutlineStyle::drawCheckBox(QPainter* painter, const QRect& rect, bool on, const QPalette& palette)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("tessary/checkbox/%1/%2x%3/%4/%5")
                            .arg(on)
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(palette.cacheKey())
                            .arg(ratio);
    QPixmap pixmap;
    // QPixmapCache may drop entries at any time, so a miss simply draws the box again.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(rect.size() * ratio);
        // Set before painting here, so the style draws in logical units: a box of 14 by 14 at
        // ratio 2 fills 28 by 28 pixels.
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter boxPainter(&pixmap);
        QStyleOptionButton box;
        box.rect = QRect(QPoint(0, 0), rect.size());
        box.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        box.palette = palette;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &boxPainter);
        // The painter must let go of the pixmap before it is cached and drawn.
        boxPainter.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(rect.topLeft(), pixmap);
}

QString OutlineStyle::shortDate(Date date)
{
    static DateFormatter formatter;
    return formatter.format(date);
}

QString OutlineStyle::shortDateTime(Date date)
{
    // The formatter is set up once, on first use, and shared by later calls.
    static DateFormatter formatter = [] {
        DateFormatter made;
        made.setTimeStyle(DateFormatter::Style::Short);
        return made;
    }();
    return formatter.format(date);
}

// The derived font is cached under the base font's key, so a different base font gets its own
// entry.
QFont OutlineStyle::durationFont(const QFont& base)
{
    static QHash<QString, QFont> cache;
    const QString key = base.key();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return it.value();
    QFont font = monospacedDigitFont(base);
    cache.insert(key, font);
    return font;
}

} // namespace tessary
