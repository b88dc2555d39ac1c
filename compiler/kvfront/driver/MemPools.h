// kvfront's memory pools: small records from free lists of ten size classes.
//
// The front end makes a great many small records (tree nodes, object records, type chains,
// labels, strings). A request of 1 to 40 bytes is rounded up to a multiple of 4 and served from
// that class's free list, so freeing and taking again is a list push and pop; larger blocks go
// straight to and from the system allocator. The caller always states the size it frees, which
// puts the block back into the class it came from. kvpp's memory routines share this code.
#pragma once

#include <cstddef>

namespace kvfront {

// Largest size that the free lists serve.
constexpr size_t PoolMaximum = 40;

// A block of at least size bytes, not cleared; none for size 0. When the system allocator fails,
// the free lists are given back and the request is tried once more; a second failure is
// OutOfMemory.
void *MemAlloc(size_t size);
// Returns a block taken with that size; nothing for no block.
void MemFree(void *block, size_t size);
// Frees a string taken with its length plus one; nothing for no string.
void FreeString(char *string);
// A copy of the text in pool memory, freed with FreeString.
char *PoolString(const char *text);

// Empties the free lists, at the start of a run.
void InitPools();
// Gives every block on every free list back to the system and empties the lists.
void ReleasePools();
// Gives every block ever taken from the system back, in use or not, and empties the lists: the
// end of an abandoned run, whose trees and parser stacks nobody reads again.
void ReleaseAllBlocks();
// Fatal error 8 "not enough memory for malloc()"; does not return.
[[noreturn]] void OutOfMemory();

// The number of blocks on the free list of the class that serves size (for the tests).
size_t PooledBlocks(size_t size);

} // namespace kvfront
