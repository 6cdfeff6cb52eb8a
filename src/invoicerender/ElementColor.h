#pragma once
#include <QColor>
#include <QString>

namespace tessary {

// The colour of a stored colour string: transparent for the empty string (a line colour never
// set), opaque black for one that does not parse.
QColor elementColor(const QString& text);

} // namespace tessary
