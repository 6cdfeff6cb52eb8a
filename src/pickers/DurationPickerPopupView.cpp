#include "DurationPickerPopupView.h"
#include "DurationPickerViewController.h"

namespace tessary {

void DurationPickerPopupView::setController(DurationPickerViewController* controller)
{
    m_controller = controller;
    setHooks(controller);
}

} // namespace tessary
