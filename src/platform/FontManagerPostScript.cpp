/*
 * Turns a PostScript font name into a family, weight and traits. It first looks for an installed
 * face of that exact name, then falls back on splitting the name and letting fontconfig match a
 * substitute. Both routes take weight and traits from availableMembers, so the values are on the
 * element's scales. If neither finds a member, FontFace's default weight and traits stand.
 */
#include "platform/FontManager.h"
#include <fontconfig/fontconfig.h>
#include <optional>

namespace tessary {

namespace {

// Takes the first value of the property, or an empty string when there is none. The text belongs
// to the pattern, so it is copied and outlives it.
QString stringOf(FcPattern* pattern, const char* object)
{
    FcChar8* text = nullptr;
    if (FcPatternGetString(pattern, object, 0, &text) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// The family of the installed face with exactly that PostScript name.
QString familyOfInstalledFace(const QByteArray& name)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // FcFontList returns only fonts that match the pattern and substitutes nothing, so a name that
    // is not installed gives an empty set.
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    QString family;
    if (fonts && fonts->nfont > 0)
        family = stringOf(fonts->fonts[0], FC_FAMILY);
    if (fonts)
        FcFontSetDestroy(fonts);
    return family;
}

// The weight, slant and width that the style part of a PostScript name ("BoldOblique") spells.
void addStyle(FcPattern* pattern, const QString& style)
{
    const auto has = [&style](const char* word) { return style.contains(QLatin1String(word), Qt::CaseInsensitive); };
    // The tests look for substrings, so order matters: "ExtraLight" also contains "Light" and
    // "SemiBold" contains "Bold", and the longer words must come first. An empty or unknown style
    // stays regular.
    int weight = FC_WEIGHT_REGULAR;
    if (has("Thin") || has("Hairline"))
        weight = FC_WEIGHT_THIN;
    else if (has("ExtraLight") || has("UltraLight"))
        weight = FC_WEIGHT_EXTRALIGHT;
    else if (has("Light"))
        weight = FC_WEIGHT_LIGHT;
    else if (has("Medium"))
        weight = FC_WEIGHT_MEDIUM;
    else if (has("SemiBold") || has("DemiBold") || has("Demi"))
        weight = FC_WEIGHT_DEMIBOLD;
    else if (has("ExtraBold") || has("UltraBold"))
        weight = FC_WEIGHT_EXTRABOLD;
    else if (has("Black") || has("Heavy"))
        weight = FC_WEIGHT_BLACK;
    else if (has("Bold"))
        weight = FC_WEIGHT_BOLD;
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    if (has("Italic"))
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    else if (has("Oblique"))
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_OBLIQUE);
    if (has("Condensed") || has("Narrow"))
        FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_CONDENSED);
}

struct MatchedFace {
    QString family;
    QString postScriptName;
};

std::optional<MatchedFace> standInFace(const QString& family, const QString& style)
{
    FcPattern* pattern = FcPatternCreate();
    const QByteArray familyName = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.constData()));
    addStyle(pattern, style);
    // FcFontMatch expects both substitutions beforehand: the first applies the configuration's
    // rules, such as family aliases, and the second fills in properties still unset, such as a
    // slant that addStyle left out.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    // Both strings are copied out before the match, which the caller owns, is destroyed.
    MatchedFace face{stringOf(match, FC_FAMILY), stringOf(match, FC_POSTSCRIPT_NAME)};
    FcPatternDestroy(match);
    return face;
}

} // namespace

FontFace FontManager::faceWithPostScriptName(const QString& name) const
{
    const auto memberNamed = [this](const QString& family, const QString& postScriptName) -> std::optional<FontMember> {
        for (const FontMember& member : availableMembers(family))
            if (member.name == postScriptName)
                return member;
        return std::nullopt;
    };
    // A family found here whose member list lacks the name falls through to the substitute below.
    if (const QString family = familyOfInstalledFace(name.toUtf8()); !family.isEmpty())
        if (const std::optional<FontMember> member = memberNamed(family, name))
            return {family, member->weight, member->traits};

    // "Helvetica-Bold" splits into "Helvetica" and "Bold". Without a dash, or with one only at the
    // start, the whole name is the family and the style is empty.
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    const QString family = dash > 0 ? name.left(dash) : name;
    const QString style = dash > 0 ? name.mid(dash + 1) : QString();
    FontFace face{family};
    if (const std::optional<MatchedFace> standIn = standInFace(family, style))
        if (const std::optional<FontMember> member = memberNamed(standIn->family, standIn->postScriptName)) {
            face.weight = member->weight;
            face.traits = member->traits;
        }
    return face;
}

} // namespace tessary
