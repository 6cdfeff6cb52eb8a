#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tessary {

class LocaleNames;

// One language offered for a region, made from one locale identifier.
struct FormatRegionLanguage {
    QString identifier;
    // The language's name in the user's language, the menu title.
    QString language;
    QString languageCode;
    // May be empty.
    QString currencyCode;
    bool operator==(const FormatRegionLanguage&) const = default;
};

// A country or territory of the region menus; shared by both panes and filled in place.
class FormatRegion {
public:
    explicit FormatRegion(QString countryCode) : m_countryCode(std::move(countryCode)) {}
    const QString& countryCode() const { return m_countryCode; }
    QString countryName;
    std::vector<FormatRegionLanguage> languages;

private:
    QString m_countryCode;
};

struct FormatRegionCategory {
    QString name;
    std::vector<std::shared_ptr<FormatRegion>> formatRegions;
};

// The five continent lists, made once per process, and what is built from the system's locales.
class FormatRegions {
public:
    // Africa, America, Asia, Europe, Oceana, in menu order.
    static const std::vector<FormatRegionCategory>& categories();
    static const QStringList& preferredLanguageCodes();

    // Names the regions and lists their languages from the identifiers (in the system's order);
    // returns one language per name for the lower part of the language menu. A region without
    // a name keeps what it had.
    static std::vector<FormatRegionLanguage> build(const QStringList& identifiers, const LocaleNames& names);

    // The region of the identifier's last part; the United States for none.
    static std::shared_ptr<FormatRegion> regionForIdentifier(const QString& identifier);
    // The entry of a stored identifier, made without a lookup.
    static FormatRegionLanguage languageForIdentifier(const QString& identifier, const LocaleNames& names);

    // Stable, by the names' code points in composed form.
    static void sortByName(std::vector<FormatRegionLanguage>& languages);
};

} // namespace tessary
