/*
 * Prints the message with its source position to stderr, then aborts without returning.
 */
#include "Fatal.h"
#include <cstdio>
#include <cstdlib>

namespace tessary {

void fatal(const QString& message, SourceLocation where)
{
    std::fprintf(stderr, "Fatal error at %s:%u: %s\n", where.file, where.line, qPrintable(message));
    std::fflush(stderr);
    std::abort();
}

} // namespace tessary
