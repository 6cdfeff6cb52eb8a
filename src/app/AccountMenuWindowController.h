#pragma once
#include "app/AccountMenuPanel.h"
#include <QObject>
#include <QPointer>

class QWidget;

namespace tessary {

class AccountMenuController;
class PanelEventMonitor;

// Owns the account menu's panel and closes every shown account menu of the main window when the
// user presses in another window or the application goes inactive.
class AccountMenuWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr double backgroundFade = 0.2;

    // The panel belongs to the opener's window.
    explicit AccountMenuWindowController(QWidget* opener, QObject* parent = nullptr);
    ~AccountMenuWindowController() override;

    AccountMenuPanel* window() const { return m_panel; }
    AccountMenuController* contentViewController() const { return m_content; }

    void appMovedToBackground();
    // Fades out the visible account menus among the window's child panels; other panels stay.
    static void fadeOutAccountMenus(const QWidget* window, double seconds);
    // The keys the main window passes on while a menu shows, as the menu never takes the focus;
    // true when a menu used the key.
    static bool handleAccountMenuKey(const QWidget* window, int key);

private:
    QPointer<AccountMenuPanel> m_panel;
    AccountMenuController* m_content;
    PanelEventMonitor* m_eventHandler;
};

} // namespace tessary
