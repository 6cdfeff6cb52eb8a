#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/TimerInfo.h"
#include <cmath>
#include <limits>

namespace tessary {

namespace {

constexpr int64_t maxSeconds = std::numeric_limits<int64_t>::max();
constexpr int64_t minSeconds = std::numeric_limits<int64_t>::min();

// Whole seconds, halves away from zero, held at the ends of the 64-bit range.
int64_t wholeSeconds(double seconds)
{
    const double whole = std::round(seconds);
    if (whole >= 9223372036854775808.0)
        return maxSeconds;
    if (whole < -9223372036854775808.0)
        return minSeconds;
    return static_cast<int64_t>(whole);
}

int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? (b > 0 ? maxSeconds : minSeconds) : sum;
}

// The seconds rounded to a step of the given minutes. A duration that is already on a step,
// zero or negative comes back as it was passed in, fraction and all.
double roundedToStep(double seconds, int64_t minutes, RoundMethod method)
{
    // Imported data can hold a step of no length, and infinities have no step to round to.
    if (minutes <= 0 || !std::isfinite(seconds))
        return seconds;
    const int64_t step = minutes > maxSeconds / 60 ? maxSeconds : minutes * 60;
    const int64_t whole = wholeSeconds(seconds);
    const int64_t remainder = whole % step;
    if (remainder <= 0)
        return seconds;
    const int64_t base = whole - remainder;
    switch (method) {
    case RoundMethod::down:
        return static_cast<double>(base);
    case RoundMethod::nearest:
        return static_cast<double>(static_cast<double>(remainder) >= 0.5 * static_cast<double>(step)
                                       ? saturatingAdd(base, step)
                                       : base);
    case RoundMethod::up:
        break;
    }
    return static_cast<double>(saturatingAdd(base, step));
}

} // namespace

double JobItem::roundedDuration(double seconds) const
{
    // Rounding follows the job alone; the item's own rounding fields play no part.
    auto owner = job();
    if (!owner || !owner->shouldRoundHours())
        return seconds;
    return roundedToStep(seconds, owner->roundMinutes(), owner->roundMethod());
}

Decimal JobItem::effectiveHourlyRate() const
{
    if (usesCustomHourlyRate())
        return hourlyRate();
    if (auto owner = job())
        return owner->hourlyRate();
    return Decimal();
}

Decimal JobItem::mileageRate() const
{
    if (usesCustomMileageRate())
        return decimalField(F::mileageRate_data);
    if (auto owner = job())
        return owner->decimalField(F::mileageRate_data);
    return Decimal();
}

Decimal JobItem::cost(std::optional<double> extraSeconds, std::optional<double> duration) const
{
    switch (getInt(F::taskType_data)) {
    case static_cast<int64_t>(JobItemTaskType::fixedDeduction):
        return -fixedCost();
    case static_cast<int64_t>(JobItemTaskType::fixedCost):
        return fixedCost();
    case static_cast<int64_t>(JobItemTaskType::quantity):
        return costPerUnit() * Decimal::fromDouble(quantity());
    case static_cast<int64_t>(JobItemTaskType::mileage):
        return mileageRate() * Decimal::fromDouble(mileageDistance());
    default:
        break;
    }
    double seconds = 0;
    if (duration) {
        seconds = *duration;
    } else {
        // A running stretch counts only for the item that records it, so that totals over
        // several items do not count it more than once.
        double extra = extraSeconds.value_or(0);
        if (extra != 0 && !TimerInfo::shared().holdsRunningTimingItem(this))
            extra = 0;
        seconds = roundedDuration(extra + this->duration());
    }
    const double hours = seconds / 60.0 / 60.0;
    return (Decimal::fromDouble(hours) * effectiveHourlyRate()).rounded(2, Decimal::RoundingMode::Bankers);
}

} // namespace tessary
