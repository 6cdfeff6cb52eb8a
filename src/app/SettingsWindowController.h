#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include "app/GeneralSettingsPane.h"

namespace tessary {

class FocusReturn;

// The settings window: made on first use and kept. With one pane it shows no toolbar, only the
// pane, titled after it. It first opens centred on the screen of the window it was opened from,
// and closing it gives that window the keyboard back.
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    explicit SettingsWindowController(QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Shows the window in front, making it first.
    void showWindow();
    QWidget* window() const { return m_window; }
    GeneralSettingsPane* generalPane() const { return m_pane; }

private:
    QPointer<QWidget> m_window;
    QPointer<GeneralSettingsPane> m_pane;
    FocusReturn* m_focusReturn = nullptr;
};

} // namespace tessary
