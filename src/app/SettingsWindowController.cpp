#include "app/SettingsWindowController.h"
#include "app/GeneralSettingsPane.h"
#include "controls/FocusReturn.h"
#include "controls/WindowPlacement.h"
#include <QCoreApplication>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

namespace tessary {

SettingsWindowController::SettingsWindowController(QObject* parent) : QObject(parent) {}

SettingsWindowController::~SettingsWindowController() { delete m_window.data(); }

void SettingsWindowController::showWindow()
{
    const bool made = !m_window;
    if (made) {
        m_window = new QWidget(nullptr, Qt::Window);
        m_window->setObjectName(QStringLiteral("SettingsWindow"));
        m_pane = new GeneralSettingsPane;
        m_window->setWindowTitle(m_pane->title());
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_pane);
        m_window->setFixedSize(m_window->sizeHint());
        // The desktop's close key closes the window like its title bar's button.
        auto* close = new QShortcut(QKeySequence::Close, m_window);
        connect(close, &QShortcut::activated, m_window, &QWidget::close);
        // Quitting with the window open keeps a number typed without Return.
        connect(qApp, &QCoreApplication::aboutToQuit, m_pane, &GeneralSettingsPane::commitMinutes);
        m_focusReturn = new FocusReturn(m_window);
    }
    m_focusReturn->rememberActiveWindow();
    // Placed once: afterwards it opens where the user left it.
    if (made)
        WindowPlacement::centreOnScreen(*m_window, m_focusReturn->windowBelow());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace tessary
