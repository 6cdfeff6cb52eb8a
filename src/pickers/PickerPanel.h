#pragma once
#include "controls/Panel.h"

class QWindow;

namespace tessary {

// The panel of a picker: it fades out over 0.2 seconds on Escape, when it is asked to give up the
// keyboard, and when the keyboard focus moves to a window that is neither the panel nor its parent.
class PickerPanel : public Panel {
    Q_OBJECT
public:
    static constexpr double fadeDuration = 0.2;

    explicit PickerPanel(QWidget* opener = nullptr);

    // The parent window takes the keyboard back, then the panel fades out.
    void resignKey();
    // Escape that no field took.
    void cancelOperation();
    // Shown and not fading out.
    bool isShown() const;

private:
    void focusWindowChanged(QWindow* focus);
};

} // namespace tessary
