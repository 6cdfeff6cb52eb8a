#pragma once
#include <functional>

namespace tessary::bench {

// The resident memory after the tenth of a run of steps and after the last, in megabytes: what
// the steps keep once the first few have filled the caches.
struct ResidentMemory {
    double afterTenSteps = 0;
    double afterLastStep = 0;
    double growth() const { return afterLastStep - afterTenSteps; }
};

// Runs step(0) to step(count - 1) and reads the resident memory after the tenth and the last.
ResidentMemory residentMemoryOverSteps(int count, const std::function<void(int)>& step);

// The growth beside what is allowed, in the layout of the comparisons' lines.
void printResidentGrowth(const char* label, double growth, double allowed);

} // namespace tessary::bench
