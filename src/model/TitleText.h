#pragma once
#include <QString>

namespace tessary {

// A typed title of nothing but white space names nothing: like an empty one it is not stored,
// and the title stays as it was.
inline bool isBlankTitle(const QString& text) { return text.trimmed().isEmpty(); }

} // namespace tessary
