#pragma once
#include <QString>
#include <source_location>

namespace tessary {

// Stops the program with the source file and line of the caller: for programming errors
// and failed database writes, which must never go on silently.
[[noreturn]] void fatal(const QString& message,
                        std::source_location where = std::source_location::current());

} // namespace tessary

#define TESSARY_FATAL(message) ::tessary::fatal((message))
