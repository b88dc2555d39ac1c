// The tree's table of source-file names: positions in nodes and objects hold a file number,
// the 0-based index of an entry here. Entries are never removed, so a number stays valid for
// the tree's life. The free functions work on the current tree's table.
#pragma once

namespace QOR::FTB {
class FileTable;
}

namespace QOR::IRI {

class TTT;

// A new empty table in tree memory; the size hint is not used.
FTB::FileTable *CreateFileNames(int sizeHint);
// Runs the table's destructor and gives its memory back; null does nothing.
void DestroyFileNames(FTB::FileTable *table);

// The number of name in the current tree's table, entering it when it is new.
int addFileName(const char *name);
int numFileNames();
// The name of entry n exactly as entered; null for a number that names no entry.
const char *getFileName(int n);

// The file-name access class of the code generator: the tree it reads.
class TTTFiles {
public:
    explicit TTTFiles(TTT *tree) : tree_(tree) {}

protected:
    TTT *tree_;
};

} // namespace QOR::IRI
