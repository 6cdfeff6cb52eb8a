#include "app/AccountMenuWindowController.h"
#include "app/AccountMenuController.h"
#include "app/AccountMenuPanel.h"
#include "app/AppDelegate.h"
#include "controls/PanelEventMonitor.h"
#include <QVBoxLayout>

namespace tessary {

AccountMenuWindowController::AccountMenuWindowController(QWidget* opener, QObject* parent)
    : QObject(parent), m_panel(new AccountMenuPanel(opener)), m_content(new AccountMenuController(m_panel))
{
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(m_content);
    m_panel->resize(AccountMenuController::menuWidth, 300);
    m_eventHandler = new PanelEventMonitor(
        [this](QWidget* window) {
            if (window != m_panel)
                appMovedToBackground();
        },
        [this] { appMovedToBackground(); }, this);
}

AccountMenuWindowController::~AccountMenuWindowController()
{
    delete m_panel;
}

void AccountMenuWindowController::appMovedToBackground()
{
    AppDelegate* delegate = AppDelegate::shared();
    const QWidget* mainWindow = delegate && delegate->mainWindow() ? delegate->mainWindow()->window() : nullptr;
    if (!mainWindow && m_panel)
        mainWindow = m_panel->parentWidget();
    fadeOutAccountMenus(mainWindow, backgroundFade);
}

void AccountMenuWindowController::fadeOutAccountMenus(const QWidget* window, double seconds)
{
    for (Panel* panel : Panel::childPanels(window))
        if (auto* menu = qobject_cast<AccountMenuPanel*>(panel); menu && menu->isVisible())
            menu->fadeOut(seconds);
}

bool AccountMenuWindowController::handleAccountMenuKey(const QWidget* window, int key)
{
    for (Panel* panel : Panel::childPanels(window))
        if (auto* menu = qobject_cast<AccountMenuPanel*>(panel); menu && menu->isVisible() && menu->handleMenuKey(key))
            return true;
    return false;
}

} // namespace tessary
