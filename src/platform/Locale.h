#pragma once
#include <QString>
#include <string_view>

namespace tessary {

// The user's locale as an identifier of language and region ("de_DE"), the form in which
// format regions are stored.
class Locale {
public:
    // Worked out once from the environment; the first call also makes it ICU's default locale.
    static QString currentIdentifier();

    // language_REGION from the values of LC_ALL, LC_TIME and LANG (empty = unset), the first
    // non-empty one winning. Codeset and modifier are dropped, "C", "POSIX" and nothing at all
    // read as en_US, a missing region is filled in with the likeliest one, and a value that
    // still has no region reads as en_US.
    static QString identifierFromEnvironment(std::string_view lcAll, std::string_view lcTime,
                                             std::string_view lang);

    // Tests: makes currentIdentifier() and ICU's default answer the given identifier; an empty
    // one goes back to the environment's.
    static void overrideCurrentIdentifier(const QString& identifier);
};

} // namespace tessary
