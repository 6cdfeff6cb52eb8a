#pragma once
#include "PickerPanel.h"

namespace tessary {

// The one panel of the date picker; its window controller closes only panels of this kind.
class DatePickerPanel : public PickerPanel {
    Q_OBJECT
public:
    using PickerPanel::PickerPanel;
};

} // namespace tessary
