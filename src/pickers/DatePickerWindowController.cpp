/*
 * Keeps one date picker for the whole run and loads it anew for each opener. window() makes the
 * panel when there is none and puts the controller's view into it. showDatePicker loads mode and
 * dates, connects the opener and then presents the panel.
 */
#include "DatePickerWindowController.h"
#include "DatePickerPanel.h"
#include "DatePickerPopupView.h"
#include "DatePickerViewController.h"
#include "PanelPlacement.h"

namespace tessary {

DatePickerWindowController::DatePickerWindowController()
    : m_controller(std::make_unique<DatePickerViewController>())
{
    // Makes the panel now, because the closing monitor on the next line is given m_panel.
    window();
    m_eventHandler = PanelPlacement::makeClosingMonitor(m_panel);
}

DatePickerWindowController::~DatePickerWindowController() { delete m_panel; }

DatePickerWindowController& DatePickerWindowController::shared()
{
    // Kept for the whole run; the process ends with it.
    static auto* controller = new DatePickerWindowController;
    return *controller;
}

DatePickerPanel* DatePickerWindowController::window()
{
    if (!m_panel) {
        m_panel = new DatePickerPanel;
        PanelPlacement::setContent(*m_panel, m_controller->view());
        // When a close starts, the opener hears nothing more.
        connect(m_panel, &DatePickerPanel::fadeStarted, this, [this] { m_controller->setDelegate(nullptr); });
    }
    return m_panel;
}

void DatePickerWindowController::closePickerPanels()
{
    PanelPlacement::closeMainWindowPanels<DatePickerPanel>();
}

void showDatePicker(QWidget* parentWindow, Date startDate, OptionalDate endDate, DatePickerDelegate* opener,
                    QPointF point)
{
    DatePickerWindowController& shared = DatePickerWindowController::shared();
    DatePickerViewController* picker = shared.contentViewController();
    DatePickerPanel* panel = shared.window();
    // No delegate is set while the dates are loaded, so neither the former opener nor the new one
    // hears of them. The start goes first, because setting it moves the end, which is then set
    // outright.
    picker->setDelegate(nullptr);
    picker->setShowToDate(endDate.has_value());
    picker->setStartDate(startDate);
    picker->setEndDate(endDate.value_or(startDate));
    picker->setDelegate(opener);
    PanelPlacement::endEditing(parentWindow);
    PanelPlacement::presentCentred(*panel, parentWindow, point);
}

} // namespace tessary
