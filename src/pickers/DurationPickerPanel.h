#pragma once
#include "PickerPanel.h"

namespace tessary {

// The panel that carries a duration picker; its window controller closes only panels of this kind.
class DurationPickerPanel : public PickerPanel {
    Q_OBJECT
public:
    using PickerPanel::PickerPanel;
};

} // namespace tessary
