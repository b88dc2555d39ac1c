// kvfront's memory pools.
//
// A free block's first word links it to the next free block of its class. On this 64-bit host a
// link does not fit the 4-byte class, so every pooled block is taken from the system at least
// pointer-sized; the classes themselves stay the rounded request sizes.

#include "compiler/kvfront/driver/MemPools.h"

#include "compiler/kvfront/driver/Messages.h"

#include <cstdlib>
#include <cstring>

namespace kvfront {

namespace {

struct FreeBlock {
    FreeBlock *next;
};

// Heads indexed by the rounded size; only the multiples of 4 from 4 to 40 are used.
FreeBlock *freeLists[PoolMaximum + 1];

// Every block taken from the system sits behind a link of the chain of all blocks, so that an
// abandoned run can give back what it still held (the parser's stacks among it). The link keeps
// the block at the system allocator's alignment.
struct alignas(16) SystemLink {
    SystemLink *prev, *next;
};
SystemLink *systemBlocks = nullptr;

SystemLink *linkOf(void *block) { return static_cast<SystemLink *>(block) - 1; }

void giveBack(void *block) {
    SystemLink *link = linkOf(block);
    (link->prev != nullptr ? link->prev->next : systemBlocks) = link->next;
    if (link->next != nullptr)
        link->next->prev = link->prev;
    std::free(link);
}

size_t roundedSize(size_t size) { return (size + 3) & ~size_t{3}; }

void *systemBlock(size_t size) {
    size_t bytes = sizeof(SystemLink) + (size < sizeof(FreeBlock) ? sizeof(FreeBlock) : size);
    void *raw = std::malloc(bytes);
    if (raw == nullptr) {
        ReleasePools();
        raw = std::malloc(bytes);
        if (raw == nullptr)
            OutOfMemory();
    }
    auto *link = static_cast<SystemLink *>(raw);
    link->prev = nullptr;
    link->next = systemBlocks;
    if (systemBlocks != nullptr)
        systemBlocks->prev = link;
    systemBlocks = link;
    return link + 1;
}

} // namespace

void *MemAlloc(size_t size) {
    if (size == 0)
        return nullptr;
    if (size > PoolMaximum)
        return systemBlock(size);
    size = roundedSize(size);
    if (FreeBlock *block = freeLists[size]) {
        freeLists[size] = block->next;
        return block;
    }
    return systemBlock(size);
}

void MemFree(void *block, size_t size) {
    if (block == nullptr)
        return;
    if (size > PoolMaximum) {
        giveBack(block);
        return;
    }
    size = roundedSize(size);
    auto *free = static_cast<FreeBlock *>(block);
    free->next = freeLists[size];
    freeLists[size] = free;
}

void FreeString(char *string) {
    if (string != nullptr)
        MemFree(string, std::strlen(string) + 1);
}

char *PoolString(const char *text) {
    size_t size = std::strlen(text) + 1;
    auto *copy = static_cast<char *>(MemAlloc(size));
    std::memcpy(copy, text, size);
    return copy;
}

void InitPools() {
    for (FreeBlock *&head : freeLists)
        head = nullptr;
}

void ReleasePools() {
    for (FreeBlock *&head : freeLists)
        while (FreeBlock *block = head) {
            head = block->next;
            giveBack(block);
        }
}

void ReleaseAllBlocks() {
    for (FreeBlock *&head : freeLists)
        head = nullptr;
    while (SystemLink *link = systemBlocks) {
        systemBlocks = link->next;
        std::free(link);
    }
}

void OutOfMemory() { Fatal(8, "malloc()"); }

size_t PooledBlocks(size_t size) {
    if (size == 0 || size > PoolMaximum)
        return 0;
    size_t count = 0;
    for (FreeBlock *block = freeLists[roundedSize(size)]; block != nullptr; block = block->next)
        ++count;
    return count;
}

} // namespace kvfront
