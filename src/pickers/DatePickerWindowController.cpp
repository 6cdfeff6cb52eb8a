#include "DatePickerWindowController.h"
#include "DatePickerPanel.h"
#include "DatePickerPopupView.h"
#include "DatePickerViewController.h"
#include "PanelPlacement.h"
#include "controls/PanelEventMonitor.h"
#include <QVBoxLayout>

namespace tessary {

DatePickerWindowController::DatePickerWindowController()
    : m_controller(std::make_unique<DatePickerViewController>())
{
    window();
    m_eventHandler = std::make_unique<PanelEventMonitor>(
        [this](QWidget* pressed) {
            if (!m_panel || pressed != m_panel)
                closePickerPanels();
        },
        [] { closePickerPanels(); });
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
        auto* layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_controller->view());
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
    picker->setDelegate(nullptr);
    picker->setShowToDate(endDate.has_value());
    picker->setStartDate(startDate);
    picker->setEndDate(endDate.value_or(startDate));
    picker->setDelegate(opener);
    PanelPlacement::endEditing(parentWindow);
    PanelPlacement::presentCentred(*panel, parentWindow, point);
}

} // namespace tessary
