/*
 * Samples resident memory during a run of steps and prints its growth against a limit.
 */
#include "support/ResidentMemory.h"
#include "support/GeneratedDatabase.h"
#include <cstdio>

namespace tessary::bench {

ResidentMemory residentMemoryOverSteps(int count, const std::function<void(int)>& step)
{
    ResidentMemory memory;
    for (int i = 0; i < count; ++i) {
        step(i);
        // Index 9 is the tenth step; count must reach 10, or afterTenSteps stays 0 and growth()
        // reports the whole resident size.
        if (i == 9)
            memory.afterTenSteps = residentMegabytes();
    }
    memory.afterLastStep = residentMegabytes();
    return memory;
}

void printResidentGrowth(const char* label, double growth, double allowed)
{
    std::printf("%-34s %10.2f MB   %-30s %10.2f MB   %s\n", label, growth, "allowed", allowed, growth <= allowed ? "ok" : "OVER");
}

} // namespace tessary::bench
