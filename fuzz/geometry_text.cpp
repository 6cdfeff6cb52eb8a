// Paper sizes and item rectangles of the previous version are texts from the user's store: any
// text must give finite numbers within the bound, or none.
#include "import/GeometryText.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using tessary::import::GeometryText;

namespace {

void checkNumber(double value)
{
    if (!std::isfinite(value) || std::abs(value) > GeometryText::maxMagnitude) {
        std::fprintf(stderr, "geometry_text: %g escaped the bound\n", value);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto rect = GeometryText::rect(text)) {
        for (double value : {rect->x(), rect->y(), rect->width(), rect->height()})
            checkNumber(value);
        // The size reads the same leading numbers.
        const auto size = GeometryText::size(text);
        if (!size || size->width() != rect->x() || size->height() != rect->y()) {
            std::fprintf(stderr, "geometry_text: the size disagrees with the rectangle\n");
            std::abort();
        }
    }
    if (const auto size = GeometryText::size(text)) {
        checkNumber(size->width());
        checkNumber(size->height());
    }
    return 0;
}
