#pragma once

namespace tessary {

class DurationPickerDelegate {
public:
    virtual ~DurationPickerDelegate() = default;
    // Every write of the duration, in seconds, also one that leaves it as it was.
    virtual void durationPickerDurationChanged(double seconds) = 0;
};

} // namespace tessary
