// Allocation in the current tree's stack allocator: records, texts, 64-bit constants and
// arrays that stay until the tree goes.

#include "compiler/tree/TreeMemory.h"

#include "compiler/tree/TTT.h"

#include <cassert>
#include <cstring>
#include <limits>

namespace QOR::IRI {

TAllocTTT AllocTTT;

namespace {

TTT &currentTree() {
    TTT *tree = TTT::get_ttt();
    assert(tree != nullptr && "tree memory needs a current tree");
    return *tree;
}

unsigned checkedSize(std::size_t size) {
    if (size > std::numeric_limits<unsigned>::max())
        throw std::bad_alloc();
    return static_cast<unsigned>(size);
}

} // namespace

void Dealloc(void *p) { currentTree().Dealloc(p); }

void *Malloc(unsigned n) { return operator new[](n, AllocTTT); }

void *place_forever(unsigned n) { return currentTree().getAlloc()->allocate(n, true); }

void Free(void *p) { operator delete[](p, AllocTTT); }

char *PutIdent(const char *text) {
    if (text == nullptr)
        return nullptr;
    std::size_t length = std::strlen(text);
    auto *copy = static_cast<char *>(place_forever(checkedSize(length + 1)));
    std::memcpy(copy, text, length + 1);
    return copy;
}

long long *PlaceForeverX64(const long long *value) {
    auto *cell = static_cast<long long *>(place_forever(sizeof(long long)));
    *cell = *value;
    return cell;
}

} // namespace QOR::IRI

void *operator new(std::size_t size, QOR::IRI::TAllocTTT &) {
    return QOR::IRI::currentTree().Alloc(QOR::IRI::checkedSize(size));
}

void *operator new[](std::size_t size, QOR::IRI::TAllocTTT &) {
    return QOR::IRI::currentTree().Alloc(QOR::IRI::checkedSize(size));
}

void operator delete(void *p, QOR::IRI::TAllocTTT &) noexcept { QOR::IRI::Dealloc(p); }

void operator delete[](void *p, QOR::IRI::TAllocTTT &) noexcept { QOR::IRI::Dealloc(p); }
