#pragma once
#include "import/PreviousRecord.h"
#include <QString>
#include <vector>

namespace tessary::import {

using Records = std::vector<const PreviousRecord*>;

// Stable orders of the previous version's records, which its store keeps in no defined order.
// Texts compare by Unicode scalar values after canonical composition (NFC); a missing text counts
// as the fallback. A missing whole number or date sorts after every present one.
Records orderedByText(Records records, const QString& key, const QString& fallback);
Records orderedByInteger(Records records, const QString& key);
Records orderedByDate(Records records, const QString& key);

} // namespace tessary::import
