#include "controls/FocusReturn.h"
#include <QApplication>
#include <QEvent>

namespace tessary {

FocusReturn::FocusReturn(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

void FocusReturn::rememberActiveWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != m_window)
        m_below = active;
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous() && m_below && m_below->isVisible()) {
        m_below->raise();
        m_below->activateWindow();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
