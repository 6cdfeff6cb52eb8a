#include "model/ElementFont.h"
#include "platform/FontManager.h"
#include <QFontDatabase>
#include <QStringList>
#include <cstdlib>
#include <cmath>

namespace tessary {

QFont::Weight ElementFont::qtWeight(int64_t weight)
{
    if (weight <= 1)
        return QFont::Thin;
    if (weight == 2)
        return QFont::ExtraLight;
    if (weight <= 4)
        return QFont::Light;
    if (weight == 5)
        return QFont::Normal;
    if (weight == 6)
        return QFont::Medium;
    if (weight <= 8)
        return QFont::DemiBold;
    if (weight == 9)
        return QFont::Bold;
    if (weight == 10)
        return QFont::ExtraBold;
    return QFont::Black;
}

namespace {
// Light weights fall back to the regular face when the family has none near them: font matching
// would otherwise reach for a lighter member of another family.
QFont::Weight availableWeight(const QFont& font, QFont::Weight asked, int64_t weight)
{
    if (weight > 5)
        return asked;
    // The font database only, no font engine: reading a template must not load typefaces.
    const QString family = font.family();
    const QStringList styles = QFontDatabase::styles(family);
    if (styles.isEmpty())
        return asked;
    for (const QString& style : styles)
        if (std::abs(QFontDatabase::weight(family, style) - int(asked)) <= 100)
            return asked;
    return QFont::Normal;
}
} // namespace

QFont ElementFont::font(const QString& family, int64_t traits, int64_t weight, float size)
{
    QFont font = family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont(family);
    // A negative mask is no set of traits.
    const int64_t mask = traits < 0 ? 0 : traits;
    font.setWeight((mask & FontManager::boldTrait) ? QFont::Bold : availableWeight(font, qtWeight(weight), weight));
    font.setItalic(mask & FontManager::italicTrait);
    if (mask & FontManager::condensedTrait)
        font.setStretch(QFont::Condensed);
    if (mask & FontManager::smallCapsTrait)
        font.setCapitalization(QFont::SmallCaps);
    if (mask & FontManager::fixedPitchTrait) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::Monospace);
    }
    return resized(font, size);
}

QFont ElementFont::bold(const QFont& font)
{
    QFont result = font;
    result.setWeight(QFont::Bold);
    return result;
}

QFont ElementFont::resized(const QFont& font, double size)
{
    QFont result = font;
    if (std::isfinite(size) && size > 0)
        result.setPointSizeF(size);
    return result;
}

} // namespace tessary
