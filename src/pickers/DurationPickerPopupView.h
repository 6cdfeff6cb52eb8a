#pragma once
#include "PickerPopupView.h"
#include <QPointer>

namespace tessary {

class DurationPickerViewController;

// The duration picker's view.
class DurationPickerPopupView : public PickerPopupView {
    Q_OBJECT
public:
    using PickerPopupView::PickerPopupView;

    DurationPickerViewController* controller() const { return m_controller; }
    void setController(DurationPickerViewController* controller);

private:
    QPointer<DurationPickerViewController> m_controller;
};

} // namespace tessary
