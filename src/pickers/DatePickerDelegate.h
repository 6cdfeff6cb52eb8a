#pragma once
#include "platform/Date.h"

namespace tessary {

class DatePickerDelegate {
public:
    virtual ~DatePickerDelegate() = default;
    // Every setting of the start, after the start group shows it and before the end follows.
    virtual void datePickerStartDateChanged(Date start) = 0;
    // Every setting of the end, after it was raised to the start where it was earlier; also after
    // every change of the start, and also in single-date mode.
    virtual void datePickerEndDateChanged(Date end) = 0;
};

} // namespace tessary
