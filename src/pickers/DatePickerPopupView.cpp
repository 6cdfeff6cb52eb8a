/*
 * Hands the controller to the view twice, as a typed pointer and as hooks.
 */
#include "DatePickerPopupView.h"
#include "DatePickerViewController.h"

namespace tessary {

void DatePickerPopupView::setController(DatePickerViewController* controller)
{
    m_controller = controller;
    setHooks(controller);
}

} // namespace tessary
