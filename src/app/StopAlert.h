#pragma once
#include <QString>

namespace tessary {

// Shows a critical alert saying why Tessary stops, with a Quit button, when there is a display to
// show it on; returns once it is answered. The caller prints the reason and ends the process.
void showStopAlert(const QString& messageText, const QString& informativeText);

} // namespace tessary
