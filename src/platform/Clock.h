#pragma once
#include "Date.h"
#include <functional>

namespace tessary {

// Every "now" of the program comes from here, so that tests can set the time.
class Clock {
public:
    static Date now();
    // Tests: make now() answer the given moment until reset().
    static void setNow(Date fixed);
    static void advance(double seconds);
    static void reset();
};

} // namespace tessary
