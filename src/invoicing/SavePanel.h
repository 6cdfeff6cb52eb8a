#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace tessary {

// Where a saved PDF goes: the save dialog on a window and showing the written file afterwards.
// Tests replace it.
class SavePanel {
public:
    virtual ~SavePanel() = default;
    // Window-modal on the window; done gets the chosen absolute path, or nothing when cancelled.
    virtual void begin(QWidget* window, const QString& suggestedName, std::function<void(const QString& path)> done) = 0;
    // Shows the file in the file manager, else opens its folder.
    virtual void reveal(const QString& path) = 0;

    static SavePanel& desktop();
    // The one the panes use: the desktop's unless replaced (null restores it).
    static SavePanel& shared();
    static void setShared(SavePanel* panel);
};

} // namespace tessary
