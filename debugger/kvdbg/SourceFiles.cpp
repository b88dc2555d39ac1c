// Reading source files and splitting them into lines.
//
// The text is searched for line ends by its length, never as a C string, so a NUL byte inside
// a file is an ordinary character of its line (the line's text, seen as a C string, ends there).
// CR, LF and CR LF each end a line; the last line needs no line end.
#include "debugger/kvdbg/SourceFiles.h"

#include "debugger/kvdbg/DebugErrors.h"

#include <cstring>
#include <fstream>
#include <new>

namespace {

std::unique_ptr<char[]> copyText(const char *text) {
    size_t length = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(length);
    std::memcpy(copy.get(), text, length);
    return copy;
}

// The line records, freed unless they became a table.
struct LineList {
    DBG_SRCLINE *head = nullptr;
    DBG_SRCLINE *tail = nullptr;
    uint32_t count = 0;
    ~LineList() {
        while (head) {
            DBG_SRCLINE *next = head->next;
            delete head;
            head = next;
        }
    }
    void append(const char *text) {
        auto *line = new DBG_SRCLINE(text);
        (tail ? tail->next : head) = line;
        tail = line;
        ++count;
    }
};

} // namespace

DBG_SRCFILE::DBG_SRCFILE(const char *fullPath, const char *ownName, int loadSourceText)
    : path(copyText(fullPath)), ownName(ownName), loadSourceText(loadSourceText) {
    try {
        read();
    } catch (const DEBUG_ERROR &) {
        valid = 0;
    }
}

void DBG_SRCFILE::read() {
    std::ifstream in(path.get(), std::ios::binary);
    if (!in)
        return;
    in.seekg(0, std::ios::end);
    std::streamoff end = in.tellg();
    in.seekg(0, std::ios::beg);
    if (end < 0 || static_cast<uint64_t>(end) > 0xFFFFFFFDu)
        return;
    size = static_cast<uint32_t>(end);
    if (!loadSourceText) {
        valid = 1;
        return;
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 2]);
    if (!buffer)
        return;
    if (!in.read(buffer.get(), size))
        return;
    buffer[size] = '\n';
    buffer[size + 1] = '\0';
    LineList lines;
    for (uint32_t offset = 0; offset < size;) {
        uint32_t end = offset;
        while (buffer[end] != '\r' && buffer[end] != '\n')
            ++end; // stops at the appended line feed at the latest
        bool crlf = buffer[end] == '\r' && buffer[end + 1] == '\n';
        buffer[end] = '\0';
        lines.append(buffer.get() + offset);
        offset = end + (crlf ? 2 : 1);
    }
    auto table = std::make_unique<DBG_SRCLINE_TAB>(lines.count);
    table->convert_list(lines.head);
    lines.head = nullptr;
    lineTable = std::move(table);
    text = std::move(buffer);
    valid = 1;
}

const char *DBG_SRCFILE::getLine(uint32_t n) {
    if (!valid)
        throw DEBUG_ERROR_INVALID_FILE();
    if (!lineTable)
        throw DEBUG_ERROR_UNDEFINED();
    if (n > lineTable->count)
        throw DEBUG_NO_ENTRY();
    return (*lineTable)[n - 1]->text; // line 0 is the table's index error
}

uint32_t DBG_SRCFILE::lineCount() {
    if (!loadSourceText)
        throw DEBUG_ERROR_UNDEFINED();
    if (!valid || !lineTable)
        throw DEBUG_ERROR();
    return lineTable->count;
}

DBG_SRCFILE_LIST::DBG_SRCFILE_LIST(int loadSourceText, int capacity)
    : files(new DBG_SRCFILE *[capacity > 0 ? capacity : 1]()),
      capacity(capacity > 0 ? capacity : 1), loadSourceText(loadSourceText) {}

DBG_SRCFILE_LIST::~DBG_SRCFILE_LIST() {
    for (int i = 0; i < count; ++i)
        delete files[i];
    delete[] files;
}

int DBG_SRCFILE_LIST::add(const char *fullPath, const char *ownName) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(files[i]->path.get(), fullPath) == 0)
            throw DEBUG_ERROR();
    auto file = std::make_unique<DBG_SRCFILE>(fullPath, ownName, loadSourceText);
    if (count == capacity) {
        auto **grown = new DBG_SRCFILE *[2 * capacity]();
        std::memcpy(grown, files, sizeof(*files) * count);
        delete[] files;
        files = grown;
        capacity *= 2;
    }
    files[count] = file.release();
    return count++;
}

int DBG_SRCFILE_LIST::indexOfPath(const char *fullPath) const {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(files[i]->path.get(), fullPath) == 0)
            return i;
    throw DEBUG_NO_ENTRY();
}

int DBG_SRCFILE_LIST::indexOfName(const char *name) const {
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (!files[i]->ownName || std::strcmp(files[i]->ownName, name) != 0)
            continue;
        if (found >= 0)
            throw DEBUG_ERROR_AMBIGUITY(files[i]->path.get(), files[found]->path.get());
        found = i;
    }
    if (found < 0)
        throw DEBUG_NO_ENTRY();
    return found;
}

DBG_SRCFILE *DBG_SRCFILE_LIST::get(int index) const {
    if (index < 0 || index >= count)
        throw DEBUG_NO_ENTRY();
    return files[index];
}

int DBG_SRCFILE_LIST::isValid(int index) const { return get(index)->valid; }
