// The memory window without its window: a cache of adjacent memory fragments around the shown
// part of the address space, so that scrolling reads only the newly exposed words, the dump's
// line texts in units of the target's word sizes, and the edit of one hexadecimal digit that is
// written through to the target.
#pragma once

#include "debugger/kvdbg/ui/ProgramDocs.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

struct DBG_UI_MACHINE_SPECIFICS;

namespace kvdbg {

struct CFragment {
    std::vector<uint32_t> data;
    uint32_t start;
    uint32_t count() const { return uint32_t(data.size()); }
    uint32_t end() const { return start + count() - 1; }
};

class CMemoryDumpDoc : public CPrgDoc {
public:
    static constexpr uint32_t kMinimumFragment = 16;

    explicit CMemoryDumpDoc(DebugSession &session);
    void update(int hint) override;
    bool IsVirtual() const override { return true; }
    void GoToLine(uint32_t a) override { setTop(a); }

    // The cache operations; the sides are 0 low and 1 high.
    void reload(uint32_t a, uint32_t b);
    void extend(int side, uint32_t n);
    void trim(int side, uint32_t n);
    void slide(int64_t d);
    void shrink(int side, uint32_t n);
    void fit(uint32_t n, int side);
    void setTop(uint32_t a);
    void ensure(uint32_t lo, uint32_t hi);
    bool cached(uint32_t lo, uint32_t hi) const;
    // The cached word; false when the address is not cached.
    bool word(uint32_t address, uint32_t &value) const;
    // Writes the word to the cache and the target.
    void writeWord(uint32_t address, uint32_t value);

    // Reads (direction 1) or writes the first word (0); failures are shown and the buffer keeps
    // what it held.
    void transfer(uint32_t *buffer, int direction, uint32_t address, uint32_t count);

    std::list<CFragment> fragments;
    uint32_t headSkip = 0, tailSkip = 0;
    uint32_t firstCached = 0xFFFFFFFFu, lastCached = 0xFFFFFFFFu;
    uint32_t top = 0;
    uint32_t reads = 0; // fragments read from the target

private:
    CFragment read(uint32_t start, uint32_t count);
    void bounds();
};

// Where the memory view stands: its top line, the caret's line and the lines in its window.
struct MemoryRows {
    uint32_t top = 0;
    uint32_t caret = 0;
    uint32_t visible = 1;
};

// One item of the memory view's context menu: a command and its text (id 0 a separator).
struct MemoryMenuItem {
    int id;
    std::string text;
};

// How the view shows the words: the unit and its layout on a line.
struct MemoryLayout {
    static constexpr int kUnitCommand = 60000; // + the unit index
    static constexpr int kGoTo = 32824;

    const DBG_UI_MACHINE_SPECIFICS *machine;
    int32_t **indexTables = nullptr; // per unit: the shown order of its words
    uint32_t unit = 0;
    uint32_t unitsPerLine = 4;

    uint32_t wordsPerUnit() const;
    uint32_t addressDigits() const;
    // The first address line L shows: the top address T shows on line T, the others follow.
    uint32_t addressOf(const CMemoryDumpDoc &doc, uint32_t L) const;
    // Units that fit `characters` of width.
    uint32_t unitsFor(int characters) const;
    // The text of line L.
    std::string line(CMemoryDumpDoc &doc, uint32_t L);
    // Types the hexadecimal digit at the column of line L; false when the column holds none.
    bool typeDigit(CMemoryDumpDoc &doc, uint32_t L, int column, char digit);

    // The context menu: one item per unit ("%d-битные слова" with the unit's bits), a
    // separator, and the go-to command.
    std::vector<MemoryMenuItem> contextMenu() const;
    // The window now holds `characters` of text: the units per line follow; when they changed the
    // view re-anchors. The cache is fitted to the window at once, or at the next update while the
    // program runs (the memory cannot be read then).
    void resized(CMemoryDumpDoc &doc, int characters, MemoryRows &rows, bool running);
    // The unit switch (command 60000 + index): the first visible line keeps its address.
    void switchUnit(CMemoryDumpDoc &doc, uint32_t index, int characters, MemoryRows &rows);
    // The update's fit of a resize that came while the program ran.
    void fitPending(CMemoryDumpDoc &doc, const MemoryRows &rows);
    // The words the window shows.
    uint32_t windowWords(const MemoryRows &rows) const;

    bool resizePending = false;

private:
    // The address the top line showed becomes the top address and the top line; the caret keeps
    // its row of the window.
    void reanchor(CMemoryDumpDoc &doc, uint32_t topAddress, MemoryRows &rows, bool running);
};

} // namespace kvdbg
