#pragma once
#include <QObject>

namespace tessary {

// A pop-up inside a scrolled pane takes the mouse wheel only once it has the keyboard focus.
// Otherwise scrolling the pane over a pop-up would silently pick and store another of its items.
// Installed on the application, so every pop-up of every pane is covered.
class ScrolledPopupWheel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tessary
