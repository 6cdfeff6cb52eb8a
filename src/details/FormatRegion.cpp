#include "details/FormatRegion.h"
#include "platform/LocaleNames.h"
#include <QSet>
#include <algorithm>

namespace tessary {

namespace {

struct CategoryCodes {
    const char* name;
    const char* codes;
};

constexpr CategoryCodes categoryCodes[] = {
    {"Africa", "DZ AO BJ BW IO BF BI CM IC CV CF EA TD KM CG CD CI DJ EG GQ ER ET GA GM GH GN GW KE LS LR LY MG MW "
               "ML MR MU YT MA MZ NA NE NG RE RW ST SN SC SL SO ZA SS SH SD SZ TZ TG TN UG EH ZM ZW"},
    {"America", "AI AG AR AW BS BB BZ BM BO BR VG CA BQ KY CL CO CR CU CW DM DO EC SV FK GF GL GD GP GT GY HT HN JM "
                "MQ MX MS NI PA PY PE PR SX BL KN LC MF PM VC SR TT TC VI US UY VE"},
    {"Asia", "AF AM AZ BH BD BT BN KH CN CY EG GE HK IN ID IR IQ IL JP JO KZ KW KG LA LB MO MY MV MN MM NP OM PK PS "
             "PH QA RU SA SG KR LK TW TJ TH TL TR TM AE UZ VN YE"},
    {"Europe", "AX AL AD AM AT BY BE BA BG HR CY CZ DK EE FO FI FR GE DE GI GR GL GG HU IS IE IM IT JE XK LV LI LT "
               "LU MK MT MD MC ME NL NO PL PT RO RU SM RS SK SI ES SJ SE CH TR UA GB VA"},
    {"Oceana", "AS AU CX CC CK DG FJ PF GU KI MH FM NR NC NZ NU NF MP PW PG PN WS SB TK TO TV UM VU WF"},
};

std::vector<FormatRegionCategory> makeCategories()
{
    std::vector<FormatRegionCategory> categories;
    for (const CategoryCodes& entry : categoryCodes) {
        FormatRegionCategory category{QString::fromLatin1(entry.name), {}};
        for (const QString& code : QString::fromLatin1(entry.codes).split(u' '))
            category.formatRegions.push_back(std::make_shared<FormatRegion>(code));
        categories.push_back(std::move(category));
    }
    return categories;
}

} // namespace

const std::vector<FormatRegionCategory>& FormatRegions::categories()
{
    // A static local is made once even when first reached from two threads.
    static const std::vector<FormatRegionCategory> categories = makeCategories();
    return categories;
}

const QStringList& FormatRegions::preferredLanguageCodes()
{
    static const QStringList codes{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"),
                                   QStringLiteral("fr"), QStringLiteral("ja")};
    return codes;
}

void FormatRegions::sortByName(std::vector<FormatRegionLanguage>& languages)
{
    std::vector<std::pair<QList<uint>, FormatRegionLanguage>> keyed;
    keyed.reserve(languages.size());
    for (FormatRegionLanguage& language : languages)
        keyed.emplace_back(LocaleNames::sortKey(language.language), std::move(language));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t index = 0; index < keyed.size(); ++index)
        languages[index] = std::move(keyed[index].second);
}

std::vector<FormatRegionLanguage> FormatRegions::build(const QStringList& identifiers, const LocaleNames& names)
{
    struct Known {
        QString identifier;
        LocaleCodes codes;
        QString languageName;
    };
    std::vector<Known> known;
    known.reserve(identifiers.size());
    std::vector<FormatRegionLanguage> allLanguages;
    QSet<QString> addedLanguages;
    for (const QString& identifier : identifiers) {
        LocaleCodes codes = LocaleNames::codes(identifier);
        if (codes.language.isEmpty())
            continue;
        QString name = names.languageName(codes.language);
        if (name.isEmpty())
            continue;
        if (!addedLanguages.contains(name)) {
            addedLanguages.insert(name);
            allLanguages.push_back({identifier, name, codes.language, codes.currency});
        }
        known.push_back({identifier, std::move(codes), std::move(name)});
    }
    sortByName(allLanguages);

    for (const FormatRegionCategory& category : categories()) {
        for (const std::shared_ptr<FormatRegion>& region : category.formatRegions) {
            const QString name = names.regionName(region->countryCode());
            if (name.isEmpty())
                continue;
            region->countryName = name;
            std::vector<FormatRegionLanguage> preferred;
            std::vector<FormatRegionLanguage> others;
            for (const Known& entry : known) {
                if (!entry.identifier.endsWith(region->countryCode()) || entry.codes.currency.isEmpty())
                    continue;
                FormatRegionLanguage language{entry.identifier, entry.languageName, entry.codes.language,
                                              entry.codes.currency};
                (preferredLanguageCodes().contains(language.languageCode) ? preferred : others)
                    .push_back(std::move(language));
            }
            sortByName(preferred);
            sortByName(others);
            preferred.insert(preferred.end(), std::make_move_iterator(others.begin()),
                             std::make_move_iterator(others.end()));
            region->languages = std::move(preferred);
        }
    }
    return allLanguages;
}

std::shared_ptr<FormatRegion> FormatRegions::regionForIdentifier(const QString& identifier)
{
    const QStringList parts = identifier.split(u'_', Qt::SkipEmptyParts);
    const QString country = parts.isEmpty() ? identifier : parts.last();
    for (const FormatRegionCategory& category : categories()) {
        for (const std::shared_ptr<FormatRegion>& region : category.formatRegions) {
            if (region->countryCode() == country)
                return region;
        }
    }
    return regionForIdentifier(QStringLiteral("US"));
}

FormatRegionLanguage FormatRegions::languageForIdentifier(const QString& identifier, const LocaleNames& names)
{
    const QStringList parts = identifier.split(u'_', Qt::SkipEmptyParts);
    const LocaleCodes codes = LocaleNames::codes(identifier);
    return {identifier, names.languageName(codes.language),
            parts.isEmpty() ? QStringLiteral("en") : parts.first(), codes.currency};
}

} // namespace tessary
