#include "invoicerender/ElementColor.h"
#include "platform/ColorString.h"
#include <QHash>

namespace tessary {

namespace {
// A page parses the same few colour strings on every paint.
constexpr qsizetype keptColorsMaximum = 256;
} // namespace

QColor elementColor(const QString& text)
{
    thread_local QHash<QString, QColor> kept;
    if (const auto found = kept.constFind(text); found != kept.cend())
        return *found;
    const auto parsed = ColorString::parse(text);
    const QColor color = parsed ? parsed->toColor() : QColor(Qt::black);
    if (kept.size() >= keptColorsMaximum)
        kept.clear();
    kept.insert(text, color);
    return color;
}

} // namespace tessary
