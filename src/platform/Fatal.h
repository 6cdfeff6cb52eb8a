#pragma once
#include <QString>

namespace tessary {

// Where a call was written. The compiler builtins fill it in as default arguments, which both
// GCC and the Clang of the fuzz build understand (std::source_location needs a newer Clang).
struct SourceLocation {
    const char* file = "";
    unsigned line = 0;

    static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
    {
        return {file, line};
    }
};

// Stops the program with the source file and line of the caller: for programming errors
// and failed database writes, which must never go on silently.
[[noreturn]] void fatal(const QString& message, SourceLocation where = SourceLocation::current());

} // namespace tessary

#define TESSARY_FATAL(message) ::tessary::fatal((message))
