#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class LocaleDisplayNames;
U_NAMESPACE_END

namespace tessary {

// The codes ICU reads from a locale identifier; each empty when the locale has none.
struct LocaleCodes {
    QString language;
    QString region;
    QString currency;
};

// Names of languages and regions as one locale writes them. A name the locale does not know is
// empty, never the code itself or "Unknown language".
class LocaleNames {
public:
    // Names in the user's current locale.
    LocaleNames();
    explicit LocaleNames(const QString& displayLocaleIdentifier);
    ~LocaleNames();
    LocaleNames(const LocaleNames&) = delete;
    LocaleNames& operator=(const LocaleNames&) = delete;

    QString languageName(const QString& languageCode) const;
    QString regionName(const QString& regionCode) const;

    static LocaleCodes codes(const QString& identifier);
    // Every locale identifier ICU offers, in its order ("de", "de_AT", ...).
    static QStringList availableIdentifiers();
    // Display order compares these keys: the code points of the canonically composed text, not
    // the user's collation.
    static QList<uint> sortKey(const QString& name);

private:
    std::unique_ptr<icu::LocaleDisplayNames> m_names;
};

} // namespace tessary
