// The using-directive list of a block: the namespaces its using-directives nominate, in the order
// of the directives, numbered from 1.
//
// The list is made on the first directive with room for 256 entries and kept in the block's cell
// 7. A block that nominates more namespaces gets a list twice as large, so no directive is lost
// and no entry is written past the end. Lookup clears an entry for the time it searches the
// namespace (so that cyclic directives end) and puts it back afterwards.

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/Lookup.h"

#include <cstdlib>

namespace kvfront {

namespace {

constexpr int32_t initialRoom = 256;

struct DirectiveList {
    int32_t count;
    int32_t room;
    Object entries[1];
};

size_t listBytes(int32_t room) {
    return sizeof(DirectiveList) + sizeof(Object) * static_cast<size_t>(room - 1);
}

DirectiveList *listOf(Block block) {
    return block != nullptr ? cellPtr<DirectiveList>(block, 7) : nullptr;
}

// The list of the block with room for one more entry, made or enlarged as needed.
DirectiveList *roomForOneMore(Block block) {
    DirectiveList *list = listOf(block);
    if (list != nullptr && list->count < list->room)
        return list;
    int32_t room = list != nullptr ? list->room * 2 : initialRoom;
    auto *grown = static_cast<DirectiveList *>(std::realloc(list, listBytes(room)));
    if (grown == nullptr)
        Fatal(8, "namespace structure");
    if (list == nullptr)
        grown->count = 0;
    grown->room = room;
    setCellPtr(block, 7, grown);
    return grown;
}

} // namespace

void AddUsingNamespace(Block block, Object nominated) {
    DirectiveList *list = roomForOneMore(block);
    list->entries[list->count++] = nominated;
}

void SetUsingNamespace(Block block, int32_t number, Object nominated) {
    int32_t count = CountUsingNamespaces(block);
    if (number < 1 || number > count + 1)
        Fatal(8, "namespace structure");
    if (number == count + 1) {
        AddUsingNamespace(block, nominated);
        return;
    }
    listOf(block)->entries[number - 1] = nominated;
}

Object GiveNamespace(Block block, int32_t number) {
    DirectiveList *list = listOf(block);
    if (list == nullptr || number < 1)
        return nullptr;
    if (number > list->count) {
        InternalErrorIn(nullptr, "wrong number", "GiveNamespace");
        return nullptr;
    }
    return list->entries[number - 1];
}

int32_t CountUsingNamespaces(Block block) {
    DirectiveList *list = listOf(block);
    return list != nullptr ? list->count : 0;
}

void FreeUsingNamespaces(Block block) {
    if (block == nullptr)
        return;
    std::free(listOf(block));
    block[7] = 0;
}

} // namespace kvfront
