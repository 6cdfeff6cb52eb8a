#include "app/ProfileNameOrder.h"
#include "model/Profile.h"
#include "platform/Locale.h"
#include <QCollator>
#include <algorithm>
#include <optional>

namespace tessary {

namespace {
// Opening a collator is costly, so one is kept for as long as the locale stays the same.
const QCollator& collatorForCurrentLocale()
{
    static QString identifier;
    static std::optional<QCollator> collator;
    // The user's locale, with C and POSIX read as en_US, as every formatter reads it.
    const QString current = Locale::currentIdentifier();
    if (!collator || current != identifier) {
        identifier = current;
        collator.emplace(QLocale(identifier));
    }
    return *collator;
}
} // namespace

std::vector<std::shared_ptr<Profile>> profilesSortedByName(const db::List<Profile>& profiles)
{
    struct Named {
        QString name;
        std::shared_ptr<Profile> profile;
    };
    // Each name is read once rather than at every comparison.
    std::vector<Named> named;
    named.reserve(static_cast<size_t>(profiles.count()));
    for (const auto& profile : profiles)
        if (profile && !profile->isInvalidated())
            named.push_back({profile->name(), profile});
    const QCollator& collator = collatorForCurrentLocale();
    std::stable_sort(named.begin(), named.end(),
                     [&collator](const Named& a, const Named& b) { return collator.compare(a.name, b.name) < 0; });
    std::vector<std::shared_ptr<Profile>> sorted;
    sorted.reserve(named.size());
    for (auto& entry : named)
        sorted.push_back(std::move(entry.profile));
    return sorted;
}

} // namespace tessary
