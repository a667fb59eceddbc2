#pragma once
// How the C library's allocator keeps memory for the game.
//
// Pictures are drawn on the art workers in large scratch buffers (a full-screen drawing takes tens of
// megabytes for a moment). By default glibc raises its mmap threshold to the size of the last large block
// freed, after which such buffers come from the heaps and stay there when freed: the game's resident memory
// keeps every peak. A fixed threshold keeps large blocks in their own mappings, given back to the system the
// moment they are freed; fewer arenas keep the workers' small leftovers together.
namespace qm {

// Sets the policy for this process. Called once, at the start of the game and of the tools that draw.
void keepLargeBlocksOutOfTheHeap();

// Gives the room the heaps keep free back to the system (after a scene let go of its pictures).
void returnFreeHeapRoom();

}  // namespace qm
