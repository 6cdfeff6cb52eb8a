#pragma once
#include "platform/db/List.h"
#include <memory>
#include <vector>

namespace tessary {

class Profile;

// The one order of profiles by name, for the account menu and for the profile that takes over
// from a deleted one: the current locale's collation (so case and accents sort as a reader
// expects), profiles with equal names in their list order.
std::vector<std::shared_ptr<Profile>> profilesSortedByName(const db::List<Profile>& profiles);

} // namespace tessary
