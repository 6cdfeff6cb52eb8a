#pragma once
#include <QFont>
#include <QString>
#include <cstdint>

namespace tessary {

// Fonts described as the template elements store them: a family, a trait mask (FontManager's
// traits), a weight from 0 to 15 and a size.
class ElementFont {
public:
    // The family as the system resolves it (a metric clone stands in for a missing family such as
    // Helvetica); the system font when no family is named.
    static QFont font(const QString& family, int64_t traits, int64_t weight, float size);
    static QFont bold(const QFont& font);
    // The font at another size; a size that is not positive keeps the font's own.
    static QFont resized(const QFont& font, double size);
    // The weight of the 0 to 15 scale on Qt's scale of 100 to 900.
    static QFont::Weight qtWeight(int64_t weight);
};

} // namespace tessary
