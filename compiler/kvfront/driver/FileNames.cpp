// The table of source-file names, in order of registration, and the current position.

#include "compiler/kvfront/driver/FileNames.h"

#include "compiler/kvfront/driver/MemPools.h"

namespace kvfront {

namespace {

FileEntry *first = nullptr;
FileEntry *last = nullptr;
int32_t currentFile = 0;
uint32_t currentLine = 0;

} // namespace

FileEntry *RegisterFile(const char *name) {
    auto *entry = static_cast<FileEntry *>(MemAlloc(sizeof(FileEntry)));
    entry->number = last == nullptr ? 1 : last->number + 1;
    entry->name = PoolString(name);
    entry->next = nullptr;
    (last == nullptr ? first : last->next) = entry;
    last = entry;
    currentFile = entry->number;
    return entry;
}

const char *FileName(int32_t number) {
    for (FileEntry *entry = first; entry != nullptr; entry = entry->next)
        if (entry->number == number)
            return entry->name;
    return nullptr;
}

int32_t CurrentFile() { return currentFile; }

void SetCurrentFile(int32_t number) { currentFile = number; }

void FreeFileNames() {
    while (FileEntry *entry = first) {
        first = entry->next;
        FreeString(entry->name);
        MemFree(entry, sizeof(FileEntry));
    }
    last = nullptr;
}

uint32_t CurrentLine() { return currentLine; }

void SetCurrentLine(uint32_t line) { currentLine = line; }

} // namespace kvfront
