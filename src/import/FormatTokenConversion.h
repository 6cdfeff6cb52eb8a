#pragma once
#include "model/InvoiceNumberFormatObject.h"
#include <QByteArray>
#include <optional>
#include <vector>

namespace tessary::import {

// The previous version's invoice-number format (a stream archive of an array of texts and
// tokens) as the current token list; none when the data is no such array. Elements of other
// kinds are dropped.
std::optional<std::vector<InvoiceNumberToken>> convertFormatTokens(const QByteArray& archive);

} // namespace tessary::import
