// The previous version's preferences list is read from the user's home folder: any bytes must
// give values of the expected kinds or none.
#include "import/PreviousPreferences.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto values = import::PreviousPreferences::parse(bytes);
    if (values) {
        const auto style = values->timePreferences.dateStyle;
        if (style != DateFormatter::Style::Short && style != DateFormatter::Style::Medium
            && style != DateFormatter::Style::Long) {
            std::fprintf(stderr, "previous_preferences: date style out of range\n");
            std::abort();
        }
    }
    return 0;
}
