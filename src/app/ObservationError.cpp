#include "app/ObservationError.h"
#include "app/AppKeys.h"
#include <cstdio>

namespace tessary {

void printObservationError(const QString& error)
{
    std::fprintf(stderr, "%s%s\n", AppKeys::observationError.data(), qPrintable(error));
}

} // namespace tessary
