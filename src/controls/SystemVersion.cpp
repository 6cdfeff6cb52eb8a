#include "SystemVersion.h"

namespace tessary {

namespace {
int currentMajor = 14;
}

int SystemVersion::major() { return currentMajor; }

void SystemVersion::setMajor(int major) { currentMajor = major; }

} // namespace tessary
