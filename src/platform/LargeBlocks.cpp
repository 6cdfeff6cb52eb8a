#include "LargeBlocks.h"
#include <cstdlib> // defines __GLIBC__
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessary {

void returnLargeBlocksToTheSystem()
{
#if defined(__GLIBC__)
    // The library's own starting threshold; setting it turns the moving threshold off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace tessary
