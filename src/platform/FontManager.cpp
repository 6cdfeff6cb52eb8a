#include "platform/FontManager.h"
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <fontconfig/fontconfig.h>

namespace tessary {

namespace {

// What fontconfig knows of a face that the font database does not tell.
struct FaceDetails {
    QString postScriptName;
    bool slanted = false;
    bool condensed = false;
};

QHash<QString, FaceDetails> faceDetails(const QString& family)
{
    QHash<QString, FaceDetails> details;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_STYLE, FC_POSTSCRIPT_NAME, FC_SLANT, FC_WIDTH, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!fonts)
        return details;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FaceDetails face;
        FcChar8* text = nullptr;
        if (FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &text) == FcResultMatch)
            face.postScriptName = QString::fromUtf8(reinterpret_cast<const char*>(text));
        int value = 0;
        if (FcPatternGetInteger(font, FC_SLANT, 0, &value) == FcResultMatch)
            face.slanted = value != FC_SLANT_ROMAN;
        if (FcPatternGetInteger(font, FC_WIDTH, 0, &value) == FcResultMatch)
            face.condensed = value < FC_WIDTH_NORMAL;
        // Only a face's first style name is the one the font database lists; the others are
        // translations or the style within another family name of the same file.
        if (FcPatternGetString(font, FC_STYLE, 0, &text) != FcResultMatch)
            continue;
        const QString style = QString::fromUtf8(reinterpret_cast<const char*>(text));
        auto existing = details.find(style);
        if (existing == details.end())
            details.insert(style, face);
        else
            // The same face is listed at more than one width; the narrow one is its own.
            existing->condensed = existing->condensed || face.condensed;
    }
    FcFontSetDestroy(fonts);
    return details;
}

QString withoutFoundry(const QString& family)
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QString name = family;
    name.remove(foundry);
    return name;
}

// A stand-in PostScript name for a face fontconfig does not name.
QString madeUpPostScriptName(const QString& family, const QString& style)
{
    QString name = family + QLatin1Char('-') + style;
    name.remove(QLatin1Char(' '));
    return name;
}

} // namespace

QVariantList FontMember::toVariantList() const
{
    return {name, styleName, qlonglong(weight), qlonglong(traits)};
}

FontManager& FontManager::shared()
{
    static FontManager manager;
    manager.forgetWhenFontsChange();
    return manager;
}

void FontManager::forgetWhenFontsChange()
{
    // Fonts added to or removed from the application (or the system, as Qt sees it) make what
    // was read stale.
    if (!qGuiApp || m_watchedApplication == qGuiApp)
        return;
    m_watchedApplication = qGuiApp;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] { clearCache(); });
    clearCache();
}

int64_t FontManager::elementWeight(int qtWeight)
{
    const int hundreds = std::clamp((qtWeight + 50) / 100, 1, 9);
    static constexpr int64_t table[] = {2, 3, 4, 5, 6, 8, 9, 10, 11};
    return table[hundreds - 1];
}

QStringList FontManager::availableFontFamilies() const
{
    if (m_families)
        return *m_families;
    QStringList families;
    QSet<QString> seen;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        const QString name = withoutFoundry(family);
        if (!seen.contains(name)) {
            seen.insert(name);
            families.append(name);
        }
    }
    m_families = families;
    return families;
}

QList<FontMember> FontManager::availableMembers(const QString& family) const
{
    if (family.isEmpty())
        return {};
    // Asking the font database about a family goes through fontconfig's substitution each time,
    // so unknown families are remembered as having no members too.
    auto cached = m_members.constFind(family);
    if (cached != m_members.constEnd())
        return *cached;
    if (!QFontDatabase::hasFamily(family)) {
        m_members.insert(family, {});
        return {};
    }

    const QHash<QString, FaceDetails> details = faceDetails(family);
    QList<FontMember> members;
    for (const QString& style : QFontDatabase::styles(family)) {
        const FaceDetails face = details.value(style);
        const int qtWeight = QFontDatabase::weight(family, style);
        FontMember member;
        member.styleName = style;
        member.name = face.postScriptName.isEmpty() ? madeUpPostScriptName(family, style) : face.postScriptName;
        member.weight = elementWeight(qtWeight);
        // Only the bold face itself is marked bold: an element draws a marked font at Qt's Bold,
        // which would turn a heavier face back into the bold one.
        if (member.weight == elementWeight(QFont::Bold))
            member.traits |= boldTrait;
        if (face.slanted || QFontDatabase::italic(family, style))
            member.traits |= italicTrait;
        if (face.condensed)
            member.traits |= condensedTrait;
        if (style.contains(QLatin1String("small caps"), Qt::CaseInsensitive))
            member.traits |= smallCapsTrait;
        if (QFontDatabase::isFixedPitch(family, style))
            member.traits |= fixedPitchTrait;
        members.append(member);
    }
    std::stable_sort(members.begin(), members.end(), [](const FontMember& a, const FontMember& b) {
        if (a.weight != b.weight)
            return a.weight < b.weight;
        return (a.traits & italicTrait) < (b.traits & italicTrait);
    });
    m_members.insert(family, members);
    return members;
}

void FontManager::clearCache()
{
    m_families.reset();
    m_members.clear();
}

} // namespace tessary
