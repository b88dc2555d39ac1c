// The memory window's fragment cache, its line texts and its digit edits.
#include "debugger/kvdbg/ui/MemoryDump.h"

#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/DebuggerHost.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "debugger/targets/TargetInterface.h"
#include "emulator/ChipDebug.h"

#include <cctype>
#include <cstdio>

namespace kvdbg {

// Serves the memory window from a list of adjacent fragments and reads the target when a line, a
// scroll or a resize leaves the cached range. setTop() and ensure() either slide the range,
// reading at one side and dropping fragments at the other, or reread it elsewhere. extend() and
// trim() leave firstCached and lastCached as they were, so bounds() has to follow them.
// MemoryLayout maps line numbers to addresses relative to the document's top, which is why an
// address is taken before the unit or the units per line change.
CMemoryDumpDoc::CMemoryDumpDoc(DebugSession &session) : CPrgDoc(session) { lastLine = 0xFFFFFFFFu; }

// A missing chip takes the same path as a target error: both are caught here, printed and shown.
// Callers get no result, so read() puts its fragment in the cache even after a failure.
void CMemoryDumpDoc::transfer(uint32_t *buffer, int direction, uint32_t address, uint32_t count) {
    try {
        if (!engine.chip)
            throw DEBUG_ERROR_NOPROCESS();
        if (direction == 1)
            engine.chip->readBlock(buffer, address, count);
        else
            engine.chip->writeWord(address, buffer[0]);
    } catch (const DEBUG_ERROR &error) {
        char detail[64];
        std::snprintf(detail, sizeof detail, ": ( %x, %x ) : ", address, count);
        ProtocolPrint(0, (std::string(LoadString(61309)) + detail + error.what()).c_str(), true);
        session.host.showMessage(LoadString(61309));
    } catch (...) {
        ProtocolPrint(0, LoadString(61309), true);
        session.host.showMessage(LoadString(61309));
    }
}

// A count of 0 becomes 1, since an empty fragment would have an end() below its start. The words
// begin as zero, which is what a read that delivers nothing leaves in the cache.
CFragment CMemoryDumpDoc::read(uint32_t start, uint32_t count) {
    CFragment fragment{std::vector<uint32_t>(count ? count : 1), start};
    transfer(fragment.data.data(), 1, start, fragment.count());
    ++reads;
    return fragment;
}

void CMemoryDumpDoc::bounds() {
    if (fragments.empty())
        return;
    firstCached = fragments.front().start;
    lastCached = fragments.back().end();
}

// Replaces all fragments by one covering a to b. A span below 16 is widened: setTop(0x100) on an
// empty cache passes 0x10f, b becomes 0x110 and 17 words are read.
void CMemoryDumpDoc::reload(uint32_t a, uint32_t b) {
    fragments.clear();
    if (b - a < kMinimumFragment)
        b = a + kMinimumFragment;
    fragments.push_back(read(a, b - a + 1));
    headSkip = tailSkip = 0;
    firstCached = a;
    lastCached = b;
}

// Reads next to the current edge, at least 16 words so that small scrolls do not each cost a read.
// The skip of that side restarts at 0 because the new outer fragment is wholly unused up to now.
void CMemoryDumpDoc::extend(int side, uint32_t n) {
    n = std::max(n, kMinimumFragment);
    if (side == 0) {
        fragments.push_front(read(firstCached - n, n));
        headSkip = 0;
    } else {
        fragments.push_back(read(lastCached + 1, n));
        tailSkip = 0;
    }
}

// Only whole fragments are dropped, so the skip remembers how many outer words are no longer
// wanted. With a 17-word outer fragment, a trim of 10 drops nothing; another 10 makes 20, the
// fragment goes and 3 carry over to the next one. The last fragment stays whatever the skip.
void CMemoryDumpDoc::trim(int side, uint32_t n) {
    uint32_t &skip = side == 0 ? headSkip : tailSkip;
    skip += n;
    while (fragments.size() > 1) {
        CFragment &outer = side == 0 ? fragments.front() : fragments.back();
        if (skip < outer.count())
            break;
        skip -= outer.count();
        if (side == 0)
            fragments.pop_front();
        else
            fragments.pop_back();
    }
}

// Extending comes first, while firstCached and lastCached still describe the list; trimming then
// cannot take away the fragment the new one must adjoin.
void CMemoryDumpDoc::slide(int64_t d) {
    if (d <= 0) {
        extend(0, uint32_t(-d));
        trim(1, uint32_t(-d));
    } else {
        extend(1, uint32_t(d));
        trim(0, uint32_t(d));
    }
    bounds();
}

// The remainder of the skip is cleared because those words stay cached and count as part of the
// range again.
void CMemoryDumpDoc::shrink(int side, uint32_t n) {
    trim(side, n);
    (side == 0 ? headSkip : tailSkip) = 0;
    bounds();
}

// Growth and shrinking have a gap between them, so small size changes do not reread. With 100
// words cached, a window of 60 changes nothing, one of 40 gives up as many whole fragments as fit
// in 50 words, and one of 120 reads 20 more.
void CMemoryDumpDoc::fit(uint32_t n, int side) {
    const uint32_t c = lastCached - firstCached + 1;
    if (c < n) {
        extend(side, n - c);
        bounds();
    } else if (n < c / 2) {
        shrink(side, c / 2);
    }
}

void CMemoryDumpDoc::setTop(uint32_t a) {
    if (fragments.empty()) {
        reload(a, a + kMinimumFragment - 1);
    } else if (!(a - firstCached < lastCached - firstCached)) {
        // The distance is taken from the nearer edge. With 0x100 to 0x13f cached, address 0x150 is
        // 0x11 past the end and slides; 0x200 is 0xc1 away, more than the span of 0x3f, so 0x200
        // to 0x23f is read afresh.
        const int64_t d =
            a < firstCached ? int64_t(a) - int64_t(firstCached) : int64_t(a) - int64_t(lastCached);
        const int64_t span = int64_t(lastCached - firstCached);
        if ((d < 0 ? -d : d) > span)
            reload(a, a + uint32_t(span));
        else
            slide(d);
    }
    top = a;
}

bool CMemoryDumpDoc::cached(uint32_t lo, uint32_t hi) const {
    // Both edges are inclusive; lo <= hi turns down a range that wraps past the highest address.
    return !fragments.empty() && lo >= firstCached && hi <= lastCached && lo <= hi;
}

void CMemoryDumpDoc::ensure(uint32_t lo, uint32_t hi) {
    if (fragments.empty()) {
        reload(lo, hi);
        return;
    }
    auto distance = [this](uint32_t x) -> int64_t {
        if (x < firstCached)
            return int64_t(x) - int64_t(firstCached);
        if (x > lastCached)
            return int64_t(x) - int64_t(lastCached);
        return 0;
    };
    const int64_t d = distance(lo), e = distance(hi);
    if (!d && !e)
        return;
    // The end lying farther outside decides, and a tie goes to hi. With 0x100 to 0x13f cached and
    // 0x138 to 0x147 wanted, lo gives 0 and hi gives 8, so the cache slides up by 8.
    const int64_t by = (e < 0 ? -e : e) >= (d < 0 ? -d : d) ? e : d;
    const int64_t span = int64_t(lastCached - firstCached);
    if ((by < 0 ? -by : by) > span) {
        // The jump keeps the old span and also moves the top to lo; a slide leaves the top alone.
        reload(lo, lo + uint32_t(span));
        top = lo;
    } else {
        slide(by);
    }
}

bool CMemoryDumpDoc::word(uint32_t address, uint32_t &value) const {
    for (const CFragment &f : fragments)
        if (address >= f.start && address <= f.end()) {
            value = f.data[address - f.start];
            return true;
        }
    return false;
}

void CMemoryDumpDoc::writeWord(uint32_t address, uint32_t value) {
    // An address outside the cache is still written to the target.
    for (CFragment &f : fragments)
        if (address >= f.start && address <= f.end())
            f.data[address - f.start] = value;
    transfer(&value, 0, address, 1);
}

void CMemoryDumpDoc::update(int hint) {
    // The range stays the same, but rereading merges its fragments into one and clears both skips.
    // Other hints keep the cached words.
    if ((hint == kHintAll || hint == kHintRestarted) && !fragments.empty())
        reload(firstCached, lastCached);
    viewsUpdate(hint);
}

// ---------------------------------------------------------------------------------------------
// Lines

uint32_t MemoryLayout::wordsPerUnit() const {
    // Unit 0 is the addressed word; with sizes 1 and 4, the larger unit spans 4 words.
    const uint32_t first = machine->units[0].size;
    return first ? machine->units[unit].size / first : 1;
}

uint32_t MemoryLayout::addressOf(const CMemoryDumpDoc &doc, uint32_t L) const {
    return doc.top + (L - doc.top) * wordsPerUnit() * unitsPerLine;
}

uint32_t MemoryLayout::addressDigits() const { return machine->addressBits / 4; }

uint32_t MemoryLayout::unitsFor(int characters) const {
    int n = characters - int(addressDigits()) - 1;
    if (n < 0)
        n = 0;
    // Each unit takes two digits per byte and a blank: 80 characters less 8 address digits and 1
    // leave 71, which holds 7 four-byte units. At least one unit is returned, however narrow the
    // window.
    const uint32_t units = uint32_t(n) / (2 * machine->units[unit].size + 1);
    return units ? units : 1;
}

std::string MemoryLayout::line(CMemoryDumpDoc &doc, uint32_t L) {
    const uint32_t W = wordsPerUnit(), U = unitsPerLine;
    const uint32_t A = addressOf(doc, L);
    const uint32_t end = A + W * U - 1;
    if (!doc.cached(A, end)) {
        // In this state the line is a fixed text and the target is not read.
        if (doc.engine.state == 2)
            return LoadString(61262);
        doc.ensure(A, end);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0*x ", int(addressDigits()), A);
    std::string out = text;
    const int digits = int(2 * machine->units[0].size);
    for (uint32_t u = 0; u < U; ++u) {
        out += ' ';
        for (uint32_t j = 0; j < W; ++j) {
            uint32_t at = j;
            if (indexTables && indexTables[unit])
                at = uint32_t(indexTables[unit][j]);
            uint32_t value = 0;
            doc.word(A + u * W + at, value);
            std::snprintf(text, sizeof text, "%0*x", digits, value);
            out += text;
        }
    }
    return out;
}

bool MemoryLayout::typeDigit(CMemoryDumpDoc &doc, uint32_t L, int column, char digit) {
    if (!std::isxdigit(static_cast<unsigned char>(digit)))
        return false;
    const uint32_t W = wordsPerUnit();
    const int wordDigits = int(2 * machine->units[0].size);
    const int unitWidth = 1 + int(W) * wordDigits;
    const int startOfUnits = int(addressDigits()) + 1;
    // The first unit's own blank stands at startOfUnits, so its first digit is one column further.
    if (column < startOfUnits + 1)
        return false;
    const int inUnits = column - startOfUnits;
    const uint32_t index = uint32_t(inUnits / unitWidth);
    const int inUnit = inUnits % unitWidth - 1; // after the blank
    if (index >= unitsPerLine || inUnit < 0)
        return false;
    const uint32_t A = addressOf(doc, L);
    // The digit counted from the field's right end, then its word and nibble.
    uint32_t d = uint32_t(int(W) * wordDigits - 1 - inUnit);
    uint32_t address = A + index * W;
    for (uint32_t i = unit; i >= 1; --i) {
        const uint32_t s = machine->units[i].size;
        const uint32_t l = machine->units[i].wordOrder == 1 ? d : 2 * s - d - 1;
        address += l / s;
        d %= s;
    }
    uint32_t value = 0;
    if (!doc.word(address, value))
        return false;
    const uint32_t nibble = uint32_t(std::stoul(std::string(1, digit), nullptr, 16));
    // Replaces one nibble: with d = 1, typing a turns 0x12 into 0xa2.
    value = (value & ~(0xFu << (4 * d))) | (nibble << (4 * d));
    doc.writeWord(address, value);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The view's units, resizes and context menu

std::vector<MemoryMenuItem> MemoryLayout::contextMenu() const {
    std::vector<MemoryMenuItem> items;
    for (uint32_t i = 0; i < machine->unitCount; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%d-битные слова", int(machine->units[i].size * 8));
        items.push_back({kUnitCommand + int(i), text});
    }
    items.push_back({0, ""});
    items.push_back({kGoTo, "Перейти к ..."});
    return items;
}

uint32_t MemoryLayout::windowWords(const MemoryRows &rows) const {
    return rows.visible * wordsPerUnit() * unitsPerLine;
}

void MemoryLayout::reanchor(CMemoryDumpDoc &doc, uint32_t topAddress, MemoryRows &rows,
                            bool running) {
    // The caret's row has to be taken before rows.top changes. The top address can serve as line
    // number because addressOf() maps the line equal to doc.top to that address itself.
    const uint32_t row = rows.caret - rows.top;
    // While the program runs the memory cannot be read: the lines show that until the stop.
    if (running)
        doc.top = topAddress;
    else
        doc.setTop(topAddress);
    rows.top = topAddress;
    rows.caret = topAddress + (row < rows.visible ? row : 0);
}

void MemoryLayout::resized(CMemoryDumpDoc &doc, int characters, MemoryRows &rows, bool running) {
    const uint32_t units = unitsFor(characters);
    if (units == unitsPerLine)
        return;
    // addressOf() depends on unitsPerLine, so the old layout must still be in place here.
    const uint32_t topAddress = addressOf(doc, rows.top);
    unitsPerLine = units;
    reanchor(doc, topAddress, rows, running);
    if (running)
        resizePending = true;
    else
        doc.fit(windowWords(rows), 1);
}

void MemoryLayout::switchUnit(CMemoryDumpDoc &doc, uint32_t index, int characters,
                              MemoryRows &rows) {
    if (index >= machine->unitCount)
        return;
    const uint32_t topAddress = addressOf(doc, rows.top);
    unit = index;
    const uint32_t units = unitsFor(characters);
    if (units != unitsPerLine) {
        unitsPerLine = units;
        reanchor(doc, topAddress, rows, false);
    }
    // The fit also runs when the units per line stay equal, since a unit of another size changes
    // the number of words shown.
    doc.fit(windowWords(rows), 1);
}

void MemoryLayout::fitPending(CMemoryDumpDoc &doc, const MemoryRows &rows) {
    if (!resizePending)
        return;
    // The flag is cleared so that one resize leads to one deferred fit.
    resizePending = false;
    doc.fit(windowWords(rows), 1);
}

} // namespace kvdbg
