#include "DurationPickerWindowController.h"
#include "DurationPickerPanel.h"
#include "DurationPickerPopupView.h"
#include "DurationPickerViewController.h"
#include "PanelPlacement.h"

namespace tessary {

DurationPickerWindowController::DurationPickerWindowController(QObject* parent)
    : QObject(parent)
    , m_controller(new DurationPickerViewController(this))
{
    window();
    m_eventHandler = PanelPlacement::makeClosingMonitor(m_panel);
}

DurationPickerWindowController::~DurationPickerWindowController() { delete m_panel; }

DurationPickerPanel* DurationPickerWindowController::window()
{
    if (!m_panel) {
        m_panel = new DurationPickerPanel;
        PanelPlacement::setContent(*m_panel, m_controller->view());
    }
    return m_panel;
}

void DurationPickerWindowController::showPanel(QWidget* opener, QPointF windowPoint)
{
    PanelPlacement::endEditing(opener);
    PanelPlacement::presentCentred(*window(), opener, windowPoint);
}

void DurationPickerWindowController::closePickerPanels()
{
    PanelPlacement::closeMainWindowPanels<DurationPickerPanel>();
}

} // namespace tessary
