#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace tessary::import {

// A whole number exactly when all of the text is an optional "+" or "-" and ASCII digits, within
// the signed 64-bit range; none otherwise (spaces, separators, other scripts, overflow).
std::optional<int64_t> numberFromText(const QString& text);

} // namespace tessary::import
