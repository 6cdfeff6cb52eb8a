#include "Clock.h"
#include <chrono>
#include <optional>

namespace tessary {

namespace {
std::optional<Date>& fixedNow()
{
    static std::optional<Date> value;
    return value;
}
} // namespace

Date Clock::now()
{
    if (fixedNow())
        return *fixedNow();
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date(std::chrono::duration<double>(since).count());
}

void Clock::setNow(Date fixed) { fixedNow() = fixed; }

void Clock::advance(double seconds) { fixedNow() = now().addingSeconds(seconds); }

void Clock::reset() { fixedNow().reset(); }

} // namespace tessary
