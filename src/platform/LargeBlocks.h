#pragma once

namespace tessary {

// Pictures, tiles and pages are large blocks made and freed over and over. The C library would
// raise its mapping threshold past them after the first was freed and carve later ones from
// its heaps, which fragment and keep growing; pinned, every large block goes back to the system
// when freed. Call once, first thing in main().
void returnLargeBlocksToTheSystem();

} // namespace tessary
