#pragma once
#include <QString>

namespace tessary {

// Writes an observation's error to the console; the views otherwise go on as they were.
void printObservationError(const QString& error);

} // namespace tessary
