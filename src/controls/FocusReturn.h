#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tessary {

// Gives the keyboard back to the window that was active when a window opened, once that window
// hides. A window manager would do so itself; without one nothing else does.
class FocusReturn : public QObject {
    Q_OBJECT
public:
    // Watches the window; it is the parent.
    explicit FocusReturn(QWidget* window);

    // Takes the application's active window, unless it is the watched one, as the one to return to.
    void rememberActiveWindow();
    QWidget* windowBelow() const { return m_below; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QPointer<QWidget> m_below;
};

} // namespace tessary
