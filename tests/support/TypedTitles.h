#pragma once
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tessary::test {

// Titles as typed and what each stores: none for nothing, the title staying as it was.
inline const std::vector<std::pair<QString, std::optional<QString>>>& typedTitles()
{
    static const std::vector<std::pair<QString, std::optional<QString>>> titles{
        {QString(), std::nullopt},
        {QStringLiteral(" "), std::nullopt},
        {QStringLiteral("\t\n"), std::nullopt},
        {QStringLiteral(" a "), QStringLiteral(" a ")},
    };
    return titles;
}

} // namespace tessary::test
