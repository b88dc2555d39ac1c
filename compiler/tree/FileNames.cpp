// The tree's file-name table, kept in a file table placed in the current tree's memory.

#include "compiler/tree/FileNames.h"

#include "compiler/base/files/FileTable.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"

#include <cassert>

namespace QOR::IRI {

namespace {

FTB::FileTable &currentTable() {
    TTT *tree = TTT::get_ttt();
    assert(tree != nullptr && tree->getFileNames() != nullptr);
    return *tree->getFileNames();
}

} // namespace

FTB::FileTable *CreateFileNames(int) { return new (AllocTTT) FTB::FileTable(); }

void DestroyFileNames(FTB::FileTable *table) { Delete(table); }

int addFileName(const char *name) {
    assert(name != nullptr);
    return currentTable().add(name);
}

int numFileNames() { return int(currentTable().size()); }

const char *getFileName(int n) {
    FTB::FileTable &table = currentTable();
    if (n < 0 || unsigned(n) >= table.size())
        return nullptr;
    return table[n].fullPathCStr();
}

} // namespace QOR::IRI
