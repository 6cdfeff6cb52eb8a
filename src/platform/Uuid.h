#pragma once
#include <QString>

namespace tessary {

// A new random UUID as 36 upper-case hexadecimal characters in groups of 8-4-4-4-12.
QString newUuidString();
// True only for exactly that shape; file names are made only from such strings.
bool isCanonicalUuid(const QString& text);

} // namespace tessary
