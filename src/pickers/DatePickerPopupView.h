/*
 * A picker view that also remembers which date picker controller drives it, through a pointer that
 * turns null by itself when that controller is destroyed.
 */
#pragma once
#include "PickerPopupView.h"
#include <QPointer>

namespace tessary {

class DatePickerViewController;

// The date picker's view.
class DatePickerPopupView : public PickerPopupView {
    Q_OBJECT
public:
    using PickerPopupView::PickerPopupView;

    DatePickerViewController* controller() const { return m_controller; }
    void setController(DatePickerViewController* controller);

private:
    QPointer<DatePickerViewController> m_controller;
};

} // namespace tessary
