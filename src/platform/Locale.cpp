#include "Locale.h"
#include <cstdlib>
#include <string>
#include <unicode/locid.h>

namespace tessary {

namespace {

QString fallbackIdentifier()
{
    return QStringLiteral("en_US");
}

std::string_view environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

void makeIcuDefault(const QString& identifier)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(identifier.toStdString().c_str()), status);
}

const QString& environmentIdentifier()
{
    static const QString identifier = [] {
        const QString result = Locale::identifierFromEnvironment(
            environmentValue("LC_ALL"), environmentValue("LC_TIME"), environmentValue("LANG"));
        makeIcuDefault(result);
        return result;
    }();
    return identifier;
}

QString& overrideIdentifier()
{
    static QString identifier;
    return identifier;
}

} // namespace

QString Locale::currentIdentifier()
{
    const QString& environment = environmentIdentifier();
    return overrideIdentifier().isEmpty() ? environment : overrideIdentifier();
}

QString Locale::identifierFromEnvironment(std::string_view lcAll, std::string_view lcTime,
                                          std::string_view lang)
{
    std::string_view value = !lcAll.empty() ? lcAll : !lcTime.empty() ? lcTime : lang;
    // language[_territory][.codeset][@modifier]: ICU would read a modifier as a variant.
    value = value.substr(0, value.find_first_of(".@"));
    // ICU reads these as en_US_POSIX or the root locale, neither of which has a region.
    if (value.empty() || value == "C" || value == "POSIX")
        return fallbackIdentifier();

    icu::Locale locale(std::string(value).c_str());
    if (locale.getCountry()[0] == '\0') {
        UErrorCode status = U_ZERO_ERROR;
        locale.addLikelySubtags(status);
        if (U_FAILURE(status))
            return fallbackIdentifier();
    }
    if (locale.isBogus() || locale.getLanguage()[0] == '\0' || locale.getCountry()[0] == '\0')
        return fallbackIdentifier();
    return QString::fromLatin1(locale.getLanguage()) + u'_' + QString::fromLatin1(locale.getCountry());
}

void Locale::overrideCurrentIdentifier(const QString& identifier)
{
    overrideIdentifier() = identifier;
    makeIcuDefault(currentIdentifier());
}

} // namespace tessary
