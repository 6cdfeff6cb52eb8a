#pragma once
#include "platform/Date.h"
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <memory>

class QWidget;

namespace tessary {

class DatePickerDelegate;
class DatePickerPanel;
class DatePickerViewController;
class PanelEventMonitor;

// The date picker's panel and controller, made at the first presentation and kept for the run.
// A left or right press in any other window and the application going inactive fade out the
// date picker panels among the main window's child windows; a fade clears the delegate at once.
class DatePickerWindowController : public QObject {
    Q_OBJECT
public:
    DatePickerWindowController();
    ~DatePickerWindowController() override;

    // The presenter's one window controller, made on first use.
    static DatePickerWindowController& shared();

    // Made again when a window it was shown on took it along when it closed.
    DatePickerPanel* window();
    DatePickerViewController* contentViewController() const { return m_controller.get(); }

    static void closePickerPanels();

private:
    QPointer<DatePickerPanel> m_panel;
    std::unique_ptr<DatePickerViewController> m_controller;
    std::unique_ptr<PanelEventMonitor> m_eventHandler;
};

// Opens the date picker centred on a point of the parent window (in its coordinates), as a child
// of that window: single-date mode without an end, range mode with one (also one equal to the
// start). The dates are set before the opener becomes the delegate, so opening reports nothing.
void showDatePicker(QWidget* parentWindow, Date startDate, OptionalDate endDate, DatePickerDelegate* opener,
                    QPointF point);

} // namespace tessary
