#include "app/ProfileNameOrder.h"
#include "model/Profile.h"
#include "platform/Locale.h"
#include <QCollator>
#include <algorithm>

namespace tessary {

std::vector<std::shared_ptr<Profile>> profilesSortedByName(const db::List<Profile>& profiles)
{
    std::vector<std::shared_ptr<Profile>> sorted;
    for (const auto& profile : profiles)
        if (profile && !profile->isInvalidated())
            sorted.push_back(profile);
    // The user's locale, with C and POSIX read as en_US, as every formatter reads it.
    QCollator collator{QLocale(Locale::currentIdentifier())};
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(a->name(), b->name()) < 0;
    });
    return sorted;
}

} // namespace tessary
