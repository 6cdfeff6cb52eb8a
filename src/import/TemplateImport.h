#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace tessary {
class Account;
}

namespace tessary::import {

// The conversion of the previous version's invoice layouts in folder, in one write of the default
// database that notifies every observer: the number of templates made, or the reason nothing was
// stored. A store that cannot be read fails before the write; a read that fails inside it cancels
// the write with every picture it stored.
std::variant<int, QString> convertPreviousLayouts(const QString& folder, Account& account,
                                                  const std::function<std::optional<bool>()>& paperSizeIsMeasuredInInches);

// "• 2 invoice templates" and a line feed (a no-break space after the bullet).
QString templateImportSummary(int templateCount);

} // namespace tessary::import
