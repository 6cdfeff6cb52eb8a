// Keyed archives come from the previous version's store, which the user picks: any bytes must
// decode to a value or to nothing, in bounded time and memory, and the same way every time.
#include "import/KeyedArchive.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tessary::import;

namespace {

bool sameShape(const ArchivedValue& a, const ArchivedValue& b)
{
    if (a.isAbsent() != b.isAbsent() || (a.array() == nullptr) != (b.array() == nullptr))
        return false;
    return !a.array() || a.array()->size() == b.array()->size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ArchivedValue first = KeyedArchive::decodeRoot(bytes);
    if (!sameShape(first, KeyedArchive::decodeRoot(bytes))) {
        std::fprintf(stderr, "keyed_archive: decoding is not repeatable\n");
        std::abort();
    }
    return 0;
}
