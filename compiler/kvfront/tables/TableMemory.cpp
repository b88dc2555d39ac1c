// Table memory and the name table.
//
// Table memory is carved from zeroed chunks of 10000 bytes that are never given back; a request
// that does not fit a chunk at all gets a zeroed chunk of its own size, so long names and string
// literals are stored like any other. Each identifier text has one name record, found through a
// hash into 7000 buckets and an unbalanced search tree per bucket. A name's declaration tree
// holds, per block, the object of that name declared last there.

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/Tables.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <cstdlib>
#include <cstring>

namespace kvfront {

namespace {

constexpr size_t tableAlignment = alignof(std::max_align_t);

// Every chunk starts with a link to the chunk made before it, so all of them stay reachable.
struct ChunkHeader {
    alignas(std::max_align_t) ChunkHeader *previous;
};
ChunkHeader *lastChunk = nullptr;
char *chunkNext = nullptr;
size_t chunkLeft = 0;
NameRecord *buckets[NameBuckets];

char *heapChunk(size_t bytes) {
    auto *chunk = static_cast<ChunkHeader *>(std::calloc(1, sizeof(ChunkHeader) + bytes));
    if (chunk == nullptr)
        Fatal(8, "compiler tables");
    chunk->previous = lastChunk;
    lastChunk = chunk;
    return reinterpret_cast<char *>(chunk + 1);
}

} // namespace

void *TableAlloc(size_t bytes) {
    bytes = (bytes + tableAlignment - 1) / tableAlignment * tableAlignment;
    if (bytes == 0)
        bytes = tableAlignment;
    if (bytes > TableChunkSize)
        return heapChunk(bytes);
    if (chunkLeft < bytes) {
        chunkNext = heapChunk(TableChunkSize);
        chunkLeft = TableChunkSize;
    }
    void *record = chunkNext;
    chunkNext += bytes;
    chunkLeft -= bytes;
    return record;
}

char *SaveString(const char *text) {
    size_t length = std::strlen(text);
    char *copy = static_cast<char *>(TableAlloc(length + 1));
    std::memcpy(copy, text, length);
    return copy;
}

Cell *SaveCountedString(const char *text) {
    size_t length = std::strlen(text);
    Cell *record = static_cast<Cell *>(TableAlloc(sizeof(Cell) + length + 1));
    record[0] = length + 1;
    std::memcpy(record + 1, text, length);
    return record;
}

Cell *CopyCountedRecord(const Cell *record) {
    size_t bytes = sizeof(Cell) + record[0] + 1;
    Cell *copy = static_cast<Cell *>(TableAlloc(bytes));
    std::memcpy(copy, record, bytes);
    return copy;
}

void *Copy16(const void *record) {
    void *copy = TableAlloc(16);
    std::memcpy(copy, record, 16);
    return copy;
}

TypeChain CopyType(TypeChain chain) {
    if (chain == nullptr || IsSharedChain(chain))
        return chain;
    size_t bytes = TypeChainSize(chain);
    if (bytes == 0)
        return SimpleType(0);
    TypeChain copy = static_cast<TypeChain>(TableAlloc(bytes));
    std::memcpy(copy, chain, bytes);
    return copy;
}

void ResetTables() {
    std::memset(buckets, 0, sizeof buckets);
    ForgetPredefinedNames();
    DropPendingTemplateParList();
}

uint32_t NameHash(const char *text) {
    uint32_t h = 0;
    for (const char *c = text; *c != 0; ++c) {
        h = h * 8 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
        if ((h & 0xF0000000u) != 0)
            h = (h ^ (h >> 24)) & 0x0FFFFFFFu;
    }
    return h % NameBuckets;
}

NameRecord *FindOrAddName(const char *text) {
    if (text == nullptr || *text == 0)
        return nullptr;
    NameRecord **link = &buckets[NameHash(text)];
    while (*link != nullptr) {
        int order = std::strcmp((*link)->text, text); // strcmp compares as unsigned characters
        if (order == 0)
            return *link;
        link = order < 0 ? &(*link)->greater : &(*link)->lesser;
    }
    *link = NewNameRecord(text);
    return *link;
}

NameRecord *NewNameRecord(const char *text) {
    auto *name = static_cast<NameRecord *>(TableAlloc(sizeof(NameRecord)));
    name->text = SaveString(text);
    return name;
}

void InsertName(Block block, Object object) {
    NameRecord *name = getObjName(object);
    if (name == nullptr)
        return;
    DeclNode **link = &name->declarations;
    while (*link != nullptr) {
        DeclNode *node = *link;
        if (node->block == block) {
            object[2] = reinterpret_cast<Cell>(node->latest);
            node->latest = object;
            return;
        }
        link = reinterpret_cast<uintptr_t>(node->block) < reinterpret_cast<uintptr_t>(block)
                   ? &node->lower
                   : &node->higher;
    }
    auto *node = static_cast<DeclNode *>(TableAlloc(sizeof(DeclNode)));
    node->block = block;
    node->latest = object;
    *link = node;
    name->lastNode = node;
}

namespace {

DeclNode *findDeclNode(Block block, NameRecord *name) {
    if (name == nullptr)
        return nullptr;
    if (name->lastNode != nullptr && name->lastNode->block == block)
        return name->lastNode;
    DeclNode *node = name->declarations;
    while (node != nullptr && node->block != block)
        node = reinterpret_cast<uintptr_t>(node->block) < reinterpret_cast<uintptr_t>(block)
                   ? node->lower
                   : node->higher;
    if (node != nullptr)
        name->lastNode = node;
    return node;
}

} // namespace

Object LookupInTree(Block block, NameRecord *name) {
    DeclNode *node = findDeclNode(block, name);
    return node != nullptr ? node->latest : nullptr;
}

void RemoveNameFromBlock(Object object, Block block) {
    if (DeclNode *node = findDeclNode(block, getObjName(object)))
        node->latest = nullptr;
}

} // namespace kvfront
