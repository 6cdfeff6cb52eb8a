#pragma once
#include "import/ConversionContext.h"
#include <QString>
#include <memory>
#include <variant>

namespace tessary {
class Account;
class Profile;
}

namespace tessary::import {

// The conversion of the previous version's store in folder, in one write of the default
// database that notifies every observer: the counts, or the reason nothing was stored. A store
// that cannot be read fails before the write; a read that fails inside it cancels the write.
std::variant<ConversionCounts, QString> convertPreviousStore(const QString& folder, Account& account,
                                                             const std::shared_ptr<Profile>& fallbackProfile,
                                                             const TimePreferences& timePreferences);

// Four lines, one per count: "• 1 profile", "• 3 clients", … (a no-break space after the bullet).
QString importSummary(const ConversionCounts& counts);

} // namespace tessary::import
