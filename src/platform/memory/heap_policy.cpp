#include "platform/memory/heap_policy.h"

#ifdef __EMSCRIPTEN__

namespace qm {
// The browser's heap is one growable block of memory: there are no mappings or arenas to steer, and no room
// to give back.
void keepLargeBlocksOutOfTheHeap() {}
void returnFreeHeapRoom() {}
}  // namespace qm

#else

#include <malloc.h>

namespace qm {

namespace {
// Blocks of this size or more get mappings of their own. A 160-pixel tile's picture (100 KB) stays in the
// heap; a board backdrop's scratch (several MB) does not.
constexpr int kOwnMappingFromBytes = 512 * 1024;
// One arena for the main thread and a few shared by the workers.
constexpr int kMostArenas = 4;
}  // namespace

void keepLargeBlocksOutOfTheHeap() {
    // Setting the threshold by hand also turns off glibc's raising it on each large free.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFromBytes);
    mallopt(M_ARENA_MAX, kMostArenas);
}

void returnFreeHeapRoom() {
    malloc_trim(0);
}

}  // namespace qm

#endif
