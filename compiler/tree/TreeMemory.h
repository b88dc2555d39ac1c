// Tree memory: allocation in the current tree's stack allocator.
//
// Everything the tree holds (objects, identifier records, texts, tables, type elements) is placed
// in the memory of the tree that is current at the time, and comes back only when that tree is
// destroyed: the release operations here do nothing with the memory. A current tree must exist.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace QOR::IRI {

// The tag of placement on the current tree: new (AllocTTT) T(...).
class TAllocTTT {};
extern TAllocTTT AllocTTT;

// Hands a block back to the current tree, which keeps it until the tree goes.
void Dealloc(void *p);

// n bytes of tree memory, not zero-filled.
void *Malloc(unsigned n);
// n bytes of tree memory filled with zero bytes; records of the tree are placed this way.
void *place_forever(unsigned n);
// Gives a block from Malloc back (the memory stays with the tree).
void Free(void *p);

// Runs the destructor of what p points to and gives its memory back; null does nothing. The
// counterpart of new (AllocTTT) T.
template <class T> void Delete(T *p) {
    if (p == nullptr)
        return;
    std::destroy_at(p);
    Dealloc(p);
}

// A copy of a NUL-terminated text in tree memory; null for null.
char *PutIdent(const char *text);
// A copy of a 64-bit value in tree memory.
long long *PlaceForeverX64(const long long *value);

} // namespace QOR::IRI

void *operator new(std::size_t size, QOR::IRI::TAllocTTT &);
void *operator new[](std::size_t size, QOR::IRI::TAllocTTT &);
void operator delete(void *p, QOR::IRI::TAllocTTT &) noexcept;
void operator delete[](void *p, QOR::IRI::TAllocTTT &) noexcept;
