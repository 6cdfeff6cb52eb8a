#include "DurationPickerPanel.h"

// The panel class has no behaviour of its own beyond its kind; this file carries its meta-object.
