// The debugged program's source files: one list, each file named by its index in it.
//
// A file is identified by its full path as the DWARF reader composes it. With `loadSourceText`
// set the whole text is read once when the file is added and split into lines in place, so
// line n is found by index. A file that cannot be read stays in the list, marked not valid.
#pragma once

#include "tools/dump/dwarf/DwarfTab.h"

#include <cstdint>
#include <memory>

class DBG_SRCLINE_TAB;

// One text line, pointing into its file's text buffer (NUL-terminated in place).
class DBG_SRCLINE {
public:
    explicit DBG_SRCLINE(const char *text) : text(text) {}

    const char *text;
    DBG_SRCLINE *next = nullptr;
    DBG_SRCLINE_TAB *owner = nullptr; // the table that holds it
};

// Line n of a file is element n - 1.
class DBG_SRCLINE_TAB : public Dwarf_Tab<DBG_SRCLINE, DBG_SRCLINE_TAB> {
public:
    explicit DBG_SRCLINE_TAB(uint32_t n) : Dwarf_Tab(n) {}
};

class DBG_SRCFILE {
public:
    DBG_SRCFILE(const char *path, const char *ownName, int loadSourceText);
    DBG_SRCFILE(const DBG_SRCFILE &) = delete;
    DBG_SRCFILE &operator=(const DBG_SRCFILE &) = delete;

    // The text of line n (1-based).
    const char *getLine(uint32_t n);
    uint32_t lineCount();

    std::unique_ptr<char[]> path;
    const char *ownName; // as the line program writes it; not owned
    std::unique_ptr<DBG_SRCLINE_TAB> lineTable;
    std::unique_ptr<char[]> text; // the file, a line feed and a NUL
    int valid = 0;
    uint32_t size = 0;
    int loadSourceText;

private:
    void read();
};

class DBG_SRCFILE_LIST {
public:
    DBG_SRCFILE_LIST(int loadSourceText, int capacity);
    ~DBG_SRCFILE_LIST();
    DBG_SRCFILE_LIST(const DBG_SRCFILE_LIST &) = delete;
    DBG_SRCFILE_LIST &operator=(const DBG_SRCFILE_LIST &) = delete;

    // Adds the file (reading it) and returns its index; DEBUG_ERROR when the path is present.
    int add(const char *fullPath, const char *ownName);
    int indexOfPath(const char *fullPath) const;
    // The one file of that own name; DEBUG_ERROR_AMBIGUITY when two match.
    int indexOfName(const char *name) const;
    DBG_SRCFILE *get(int index) const;
    int isValid(int index) const;

    DBG_SRCFILE **files;
    int count = 0;
    int capacity;
    int loadSourceText;
};
