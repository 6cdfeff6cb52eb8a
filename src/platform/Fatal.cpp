#include "Fatal.h"
#include <cstdio>
#include <cstdlib>

namespace tessary {

void fatal(const QString& message, std::source_location where)
{
    std::fprintf(stderr, "Fatal error at %s:%u: %s\n", where.file_name(),
                 static_cast<unsigned>(where.line()), qPrintable(message));
    std::fflush(stderr);
    std::abort();
}

} // namespace tessary
