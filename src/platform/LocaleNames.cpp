#include "LocaleNames.h"
#include "Locale.h"
#include <unicode/locdspnm.h>
#include <unicode/locid.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

namespace tessary {

namespace {

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::LocaleDisplayNames* makeNames(const QString& identifier)
{
    UDisplayContext contexts[] = {UDISPCTX_NO_SUBSTITUTE};
    return icu::LocaleDisplayNames::createInstance(icu::Locale(identifier.toUtf8().constData()), contexts, 1);
}

} // namespace

LocaleNames::LocaleNames() : LocaleNames(Locale::currentIdentifier()) {}

LocaleNames::LocaleNames(const QString& displayLocaleIdentifier) : m_names(makeNames(displayLocaleIdentifier)) {}

LocaleNames::~LocaleNames() = default;

QString LocaleNames::languageName(const QString& languageCode) const
{
    if (!m_names || languageCode.isEmpty())
        return {};
    icu::UnicodeString name;
    m_names->languageDisplayName(languageCode.toUtf8().constData(), name);
    return name.isBogus() ? QString() : fromIcu(name);
}

QString LocaleNames::regionName(const QString& regionCode) const
{
    if (!m_names || regionCode.isEmpty())
        return {};
    icu::UnicodeString name;
    m_names->regionDisplayName(regionCode.toUtf8().constData(), name);
    return name.isBogus() ? QString() : fromIcu(name);
}

LocaleCodes LocaleNames::codes(const QString& identifier)
{
    const QByteArray name = identifier.toUtf8();
    const icu::Locale locale(name.constData());
    LocaleCodes codes;
    if (locale.isBogus())
        return codes;
    codes.language = QString::fromLatin1(locale.getLanguage());
    codes.region = QString::fromLatin1(locale.getCountry());
    UChar currency[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucurr_forLocale(name.constData(), currency, 4, &status);
    if (U_SUCCESS(status) && length == 3)
        codes.currency = QString(reinterpret_cast<const QChar*>(currency), length);
    return codes;
}

QStringList LocaleNames::availableIdentifiers()
{
    QStringList identifiers;
    const int32_t count = uloc_countAvailable();
    identifiers.reserve(count);
    for (int32_t index = 0; index < count; ++index)
        identifiers.append(QString::fromLatin1(uloc_getAvailable(index)));
    return identifiers;
}

QList<uint> LocaleNames::sortKey(const QString& name) { return name.normalized(QString::NormalizationForm_C).toUcs4(); }

} // namespace tessary
