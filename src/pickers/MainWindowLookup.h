#pragma once
#include <QWidget>
#include <functional>

namespace tessary {

// Which window is the application's main window, for the pickers that close their panels among
// its children on outside clicks. The shell registers it; without one, no window is the main one.
class MainWindowLookup {
public:
    static void setProvider(std::function<QWidget*()> provider);
    static QWidget* mainWindow();
};

} // namespace tessary
