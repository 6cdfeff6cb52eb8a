#pragma once
#include <QHash>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <optional>

namespace tessary {

// One face of a font family as the text inspector offers it and a template element stores it.
struct FontMember {
    QString name;      // PostScript name
    QString styleName; // as the font database names the face
    int64_t weight = 5; // the element's 0 to 15 scale
    int64_t traits = 0; // the element's trait mask

    // The four values in that order, weight and traits as integers.
    QVariantList toVariantList() const;
    bool operator==(const FontMember&) const = default;
};

// A face as a template element stores it: family, the 0 to 15 weight and the trait mask.
struct FontFace {
    QString family;
    int64_t weight = 5;
    int64_t traits = 0;
    bool operator==(const FontFace&) const = default;
};

// The font families installed and their faces, over QFontDatabase and fontconfig.
class FontManager {
public:
    static constexpr int64_t italicTrait = 0x1;
    static constexpr int64_t boldTrait = 0x2;
    static constexpr int64_t condensedTrait = 0x40;
    static constexpr int64_t smallCapsTrait = 0x80;
    static constexpr int64_t fixedPitchTrait = 0x400;

    static FontManager& shared();

    // Family names without foundry, each once, in the font database's order.
    QStringList availableFontFamilies() const;
    // The family's faces ordered by weight, upright before slanted; empty for an unknown family.
    QList<FontMember> availableMembers(const QString& family) const;
    // Forgets what was read of the families and faces; runs by itself when the application's
    // fonts change.
    void clearCache();

    // The face of a PostScript name such as "Helvetica-Bold": the installed face of that name in
    // its own family, else the face fontconfig puts in its place, under the family the name starts
    // with (the name templates use, not the stand-in's).
    FontFace faceWithPostScriptName(const QString& name) const;

    // A weight of Qt's 100 to 900 scale on the element's 0 to 15 scale (nearest hundred).
    static int64_t elementWeight(int qtWeight);

private:
    void forgetWhenFontsChange();

    QPointer<QGuiApplication> m_watchedApplication;
    mutable QHash<QString, QList<FontMember>> m_members;
    mutable std::optional<QStringList> m_families;
};

} // namespace tessary
