#include "DurationPickerWindowController.h"
#include "DurationPickerPanel.h"
#include "DurationPickerPopupView.h"
#include "DurationPickerViewController.h"
#include "PanelPlacement.h"
#include "controls/PanelEventMonitor.h"
#include <QVBoxLayout>

namespace tessary {

DurationPickerWindowController::DurationPickerWindowController(QObject* parent)
    : QObject(parent)
    , m_controller(new DurationPickerViewController(this))
{
    window();
    m_eventHandler = std::make_unique<PanelEventMonitor>(
        [this](QWidget* pressed) {
            if (!m_panel || pressed != m_panel)
                closePickerPanels();
        },
        [] { closePickerPanels(); });
}

DurationPickerWindowController::~DurationPickerWindowController() { delete m_panel; }

DurationPickerPanel* DurationPickerWindowController::window()
{
    if (!m_panel) {
        m_panel = new DurationPickerPanel;
        auto* layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_controller->view());
    }
    return m_panel;
}

void DurationPickerWindowController::showPanel(QWidget* opener, QPointF windowPoint)
{
    PanelPlacement::presentCentred(*window(), opener, windowPoint);
}

void DurationPickerWindowController::closePickerPanels()
{
    PanelPlacement::closeMainWindowPanels<DurationPickerPanel>();
}

} // namespace tessary
