// The program documents: line marks, the user breakpoint, the source file, the disassembly
// around an address and the call stack.
#include "debugger/kvdbg/ui/ProgramDocs.h"

#include "debugger/kvdbg/BreakCondition.h"
#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/Evaluator.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/Variables.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/DebuggerHost.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "emulator/ChipDebug.h"
#include "isa/Decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace kvdbg {

namespace {

// Files a new user breakpoint at the address (it takes the file, new[], over); one the table
// refuses is freed and its error goes on.
void insertUserBreakpoint(DBG_ENGINE &engine, uint32_t address, char *file, int line) {
    auto *b = new DBG_GD_BREAKPOINT(address, file, line, 0, "");
    b->engine = &engine;
    try {
        engine.breakpoints.insert(b);
    } catch (...) {
        delete b;
        throw;
    }
}

// The user breakpoint filed at the address, else null; the other kinds are the engine's own.
DBG_BREAKPOINT *userBreakpointAt(DBG_BREAKPOINT_TABLE &table, uint32_t address) {
    // The chain found may hold other addresses and kinds, so both are checked on each node. A
    // lookup that throws counts as no breakpoint.
    try {
        uint32_t index = 0;
        for (auto *node = table.find(address, index); node; node = node->next)
            if (node->item->address == address && node->item->kind == DBG_GD_BREAKPOINT::kKind)
                return node->item;
    } catch (const DEBUG_EXCEPTION &) {
    }
    return nullptr;
}

// Bit 30 set with bit 28 clear marks an instruction of two words; the other bits are ignored.
// 0x40000000 and 0xE0000000 pass, 0x50000000 and 0x10000000 do not.
bool isTwoWord(uint32_t word) { return (word & 0x50000000u) == 0x40000000u; }

} // namespace

// Returns a new[] copy that its receiver has to free with delete[]; null gives null.
char *CopyText(const char *text) {
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char *copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// The user breakpoint

DBG_GD_BREAKPOINT::DBG_GD_BREAKPOINT(uint32_t address, char *file, int line, int skipCount,
                                     const std::string &condition)
    : DBG_BREAKPOINT(kKind, address), file(file), line(line), skipCount(skipCount),
      condition(condition) {}

// An empty condition holds at once. A failed evaluation also returns true and leaves its reason in
// conditionError, which is cleared first so that the text of an earlier hit is not reported again.
bool DBG_GD_BREAKPOINT::conditionHolds(uint32_t pc) {
    conditionError.clear();
    if (condition.empty())
        return true;
    try {
        if (!engine)
            throw DEBUG_ERROR_NOPROCESS();
        // The hit's frame: the engine makes its own after the stop is decided.
        DBG_LOCATION frame(pc, engine);
        return BreakConditionHolds(condition, frame);
    } catch (const DEBUG_EXCEPTION &error) {
        conditionError = error.what();
    } catch (const std::exception &error) {
        conditionError = error.what();
    }
    // The program stops so that the failed condition can be reported.
    return true;
}

// The order of the tests matters: a hit whose condition does not hold leaves the countdown as it
// was. Address 0xFFFFFFFF matches any pc; with any other address that differs from pc the answer
// is to stop, without looking at condition or count.
int DBG_GD_BREAKPOINT::shouldStop(uint32_t pc) {
    if (!enabled)
        return 0;
    if (address != pc && address != 0xFFFFFFFFu)
        return 1;
    if (!conditionHolds(pc))
        return 0;
    if (skipCount == 0)
        return 1;
    // With skipCount 3 and the countdown at 0, a hit stops and sets it to 3; the next three hits
    // run on and bring it back to 0, and the one after them stops again.
    if (countdown != 0) {
        --countdown;
        return 0;
    }
    countdown = skipCount;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Marks

CPrgDoc::CPrgDoc(DebugSession &session) : session(session), engine(session.engine) {}

bool CPrgDoc::hasUserBreakpoint(uint32_t address) {
    return userBreakpointAt(engine.breakpoints, address) != nullptr;
}

// Rebuilds the flags from the address in line.extra, which must be set beforehand. The current pc
// wins over a caller at the same address, as in recursion; the breakpoint bit is added to either.
// True means a user breakpoint is there.
bool CPrgDoc::markLine(LINEINFO &line) {
    line.flags = 0;
    const uint32_t address = line.extra;
    if (address == engine.currentPC()) {
        line.flags = kMarkCurrent;
    } else if (engine.location) {
        for (DBG_LOCATION *frame = engine.location->caller; frame; frame = frame->caller)
            if (frame->pc == address) {
                line.flags = kMarkCaller;
                break;
            }
    }
    if (hasUserBreakpoint(address)) {
        line.flags |= kMarkBreakpoint;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The source window's document

CSourceDoc::CSourceDoc(DebugSession &session, const std::string &path)
    : CPrgDoc(session), path(path) {}

bool CSourceDoc::open() {
    try {
        fileIndex = engine.getSourceFiles()->indexOfPath(path.c_str());
    } catch (const DEBUG_EXCEPTION &) {
        return false;
    }
    return load();
}

bool CSourceDoc::inThisFile(DBG_LOCATION *frame) const {
    return frame && frame->hasLine && frame->fileIndex == fileIndex && frame->line > 0;
}

// The line counts from 0 and is cut to the last one, so a position past the end of the file marks
// its end. The other marks on the line stay.
void CSourceDoc::setMark(uint32_t line, uint32_t mark, bool on) {
    if (ring.empty())
        return;
    if (line > last)
        line = last;
    if (on)
        element(line).flags |= mark;
    else
        element(line).flags &= ~mark;
}

bool CSourceDoc::load() {
    try {
        file = engine.getSourceFiles()->get(fileIndex);
    } catch (const DEBUG_EXCEPTION &) {
        file = nullptr;
    }
    if (!file || !file->valid || !file->lineTable)
        return false;
    const uint32_t count = file->lineCount();
    SetLineCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        const char *text = file->getLine(i + 1);
        element(i).borrow(text ? text : "");
    }
    for (auto it = engine.breakpoints.first(); it.valid(); it.next()) {
        DBG_BREAKPOINT *b = it.get();
        // Address 0xFFFFFFFF stands for any pc, as in shouldStop, and so has no line to mark.
        if (b->kind != DBG_GD_BREAKPOINT::kKind || b->address == 0xFFFFFFFFu)
            continue;
        try {
            char *found = nullptr;
            int index = -1, exact = 0;
            uint32_t line = 0;
            // The path handed back belongs to this code and is freed at once, as the file index is
            // enough to compare. If the lookup throws, the loop goes on with the next breakpoint.
            engine.addressToSource(b->address, found, index, line, exact);
            delete[] found;
            if (index == fileIndex && exact && line > 0)
                setMark(line - 1, kMarkBreakpoint, true);
        } catch (const DEBUG_EXCEPTION &) {
        }
    }
    if (engine.location)
        for (DBG_LOCATION *frame = engine.location->caller; frame; frame = frame->caller)
            if (inThisFile(frame))
                setMark(frame->line - 1, kMarkCaller, true);
    currentLine = 0;
    try {
        if (inThisFile(engine.location.get())) {
            uint32_t line = engine.currentLine() - 1;
            currentLine = line > last ? last : line;
            setMark(currentLine, kMarkCurrent, true);
        }
    } catch (const DEBUG_EXCEPTION &) {
    }
    lineToShow = currentLine;
    return true;
}

void CSourceDoc::update(int hint) {
    switch (hint) {
    case kHintAll:
        if (!ring.empty()) {
            // The calling frames may have changed anywhere in the file, not only on the old
            // current line.
            for (LINEINFO &line : ring)
                line.flags &= ~(kMarkCurrent | kMarkCaller);
            if (engine.location)
                for (DBG_LOCATION *frame = engine.location->caller; frame; frame = frame->caller)
                    if (inThisFile(frame))
                        setMark(frame->line - 1, kMarkCaller, true);
        }
        try {
            if (inThisFile(engine.location.get()) && !ring.empty()) {
                if (session.state.stepMode == 0)
                    activateFirstView();
                const uint32_t line = engine.currentLine() - 1;
                if (line > last) {
                    currentLine = lineToShow = last;
                } else {
                    currentLine = lineToShow = line;
                    setMark(line, kMarkCurrent, true);
                }
            }
        } catch (const DEBUG_EXCEPTION &) {
        }
        break;
    case kHintRestarted:
        if (!load()) {
            closeWindows();
            return;
        }
        break;
    case kHintBreakpoints:
        // ToggleBreakpoint has already marked its lines, so the notification it caused is passed
        // over once and the flag is reset for the next change.
        if (ownChange) {
            ownChange = false;
            break;
        }
        if (const ChangedBreakpointList *list = changedBreakpoints())
            for (const ChangedBreakpoint *c = list->head; c; c = c->next)
                if (c->fileIndex == fileIndex && c->line > 0)
                    setMark(uint32_t(c->line - 1), kMarkBreakpoint,
                            hasUserBreakpoint(uint32_t(c->address)));
        break;
    case kHintFrame:
        if (inThisFile(engine.currentLocation))
            lineToShow = std::min(engine.currentLocation->line - 1, last);
        break;
    default:
        break;
    }
    viewsUpdate(hint);
}

bool CSourceDoc::lineHasCode(uint32_t line) {
    try {
        std::unique_ptr<DBG_ADDRESS_LIST> list(engine.lineAddresses(path.c_str(), line + 1, 0));
        return list && list->count > 0;
    } catch (const DEBUG_EXCEPTION &) {
        return false;
    }
}

void CSourceDoc::ToggleBreakpoint(uint32_t line) {
    std::unique_ptr<DBG_ADDRESS_LIST> addresses;
    try {
        addresses.reset(engine.lineAddresses(path.c_str(), line + 1, 0));
    } catch (const DEBUG_NO_ENTRY &) {
        session.host.showMessage(LoadString(61235));
        return;
    } catch (const DEBUG_EXCEPTION &) {
        return;
    }
    if (!addresses || !addresses->head) {
        session.host.showMessage(LoadString(61235));
        return;
    }
    auto changed = std::make_unique<ChangedBreakpointList>();
    // One source line can have code at several addresses, and each is toggled on its own. An
    // address that fails is reported and the loop goes on. The mark goes to the line the record
    // gives, counted from 1.
    for (DBG_ADDRESS_RECORD *r = addresses->head; r; r = r->next) {
        changed->append(int32_t(r->address), int32_t(r->line), r->fileIndex);
        const uint32_t shown = r->line ? r->line - 1 : 0;
        try {
            // Only the user's breakpoint toggles: the program-end and the temporary ones stay.
            if (DBG_BREAKPOINT *user = userBreakpointAt(engine.breakpoints, r->address)) {
                engine.breakpoints.removeObject(user);
                setMark(shown, kMarkBreakpoint, false);
            } else {
                insertUserBreakpoint(engine, r->address, CopyText(path.c_str()), int(r->line));
                setMark(shown, kMarkBreakpoint, true);
            }
        } catch (const DEBUG_EXCEPTION &error) {
            const std::string text = FormatString(61288, r->address);
            ProtocolPrint(0, (text + ": " + error.what()).c_str(), true);
            session.host.showMessage(text + "\n\n" + error.what());
        }
    }
    // Set before notifying, so that update() can tell this document's own change from one made
    // elsewhere.
    ownChange = true;
    notifyBreakpointsChanged(std::move(changed));
}

// ---------------------------------------------------------------------------------------------
// The disassembly window's document

CInstrDoc::CInstrDoc(DebugSession &session) : CPrgDoc(session) {
    placeholder_.borrow(LoadString(61262));
    ring.resize(kWindow);
    for (LINEINFO &line : ring)
        line.flags = kMarkNoBuffer;
    lastLine = 0xFFFFFFFFu;
    selectedFrame = engine.currentLocation;
    const uint32_t pc = engine.currentPC();
    lineToShow = currentPCLine = frameMarkLine = pc;
    Refill(pc);
}

// State 2 is a running program: its memory is not read for new lines, and a line outside the
// window shows the placeholder instead.
LINEINFO &CInstrDoc::GetLine(uint32_t n) {
    if (!kept(n) && engine.state == 2)
        return placeholder_;
    return CMvDoc::GetLine(n);
}

void CInstrDoc::GoToLine(uint32_t n) {
    lineToShow = n;
    Refill(n);
}

int CInstrDoc::generation() {
    try {
        // The chip's machine code less 17: every code but the first generation's is non-zero.
        const int machine = engine.chip ? int(engine.chip->getMachine()) : 17;
        return machine - 17;
    } catch (const DEBUG_EXCEPTION &) {
        return 0;
    }
}

// The buffer is zeroed first, so that after a failed read no words of an earlier place remain.
// Failures are reported here and the caller carries on. The count must not exceed what words_
// holds.
void CInstrDoc::read(uint32_t address, uint32_t count) {
    wordsBase_ = address;
    wordsCount_ = count;
    std::memset(words_, 0, sizeof words_);
    try {
        if (!engine.chip)
            throw DEBUG_ERROR_NOPROCESS();
        engine.chip->readBlock(words_, address, count);
    } catch (const DEBUG_ERROR &error) {
        const std::string text = LoadString(61309);
        char detail[64];
        std::snprintf(detail, sizeof detail, ": ( %x, %x ) : ", address, count);
        ProtocolPrint(0, (text + detail + error.what()).c_str(), true);
        session.host.showMessage(text);
    } catch (...) {
        ProtocolPrint(0, LoadString(61309), true);
        session.host.showMessage(LoadString(61309));
    }
}

// The subtraction is unsigned, so an address below the base gives a huge offset and reads as 0:
// base 0x100 and address 0xFF give 0xFFFFFFFF. It also works across zero: base 0xFFFFFFF0 and
// address 0x4 give offset 0x14.
uint32_t CInstrDoc::wordAt(uint32_t address) const {
    const uint32_t offset = address - wordsBase_;
    return offset < wordsCount_ ? words_[offset] : 0;
}

// With pair set both words are printed on the line; otherwise next is passed to the decoder but
// not printed. With alone set the word stands without its neighbour, and text 61229 is appended if
// it decodes as two words long.
void CInstrDoc::writeLine(uint32_t number, uint32_t address, uint32_t word, uint32_t next,
                          bool alone, bool pair, uint32_t second) {
    LINEINFO &line = element(number);
    if (!line.owned) {
        line.owned.reset(new char[kBuffer]);
        line.text = line.owned.get();
    }
    char decoded[mnmBufferSize + 32];
    const int length = mnmPut(decoded, word, pair ? second : next, generation());
    if (alone && length == 2)
        std::strncat(decoded, LoadString(61229), sizeof decoded - std::strlen(decoded) - 1);
    char head[40];
    if (pair)
        std::snprintf(head, sizeof head, "%08x  %08x %08x\t", address, word, second);
    else
        std::snprintf(head, sizeof head, "%08x  %08x \t\t\t", address, word);
    const std::string text = std::string(head) + decoded;
    const size_t size = std::min(text.size(), kBuffer - 1);
    std::memcpy(line.owned.get(), text.data(), size);
    line.owned[size] = 0;
    // The address is stored before markLine, which looks it up there. markLine also clears
    // kMarkNoBuffer, so the line counts as filled from here on.
    line.extra = address;
    markLine(line);
}

// Writes count lines that end just before the address, numbered down from before - 1. It walks
// back in pairs that start at even addresses, where two-word instructions are looked for. A line
// takes one or two words, so the words read must reach 2 * count below the address.
void CInstrDoc::fillBackward(uint32_t address, uint32_t count, uint32_t before) {
    uint32_t line = before;
    if (!count)
        return;
    // An odd address splits a pair, so the even word before it gets a line of its own. From 0x101
    // this writes 0x100, and the loop goes on with the pair 0xFE and 0xFF.
    if (address & 1) {
        const uint32_t w = wordAt(address - 1);
        writeLine(--line, address - 1, w, w, true, false, 0);
        --address;
        if (--count == 0)
            return;
    }
    for (uint32_t e = address - 2;; e -= 2) {
        const uint32_t w0 = wordAt(e), w1 = wordAt(e + 1);
        if (isTwoWord(w0)) {
            writeLine(--line, e, w0, w1, false, true, w1);
            if (--count == 0)
                return;
        } else {
            // Two single words make two lines, the odd one first because the numbers run down. The
            // count is checked after each, so the top line may be the odd half of a pair.
            writeLine(--line, e + 1, w1, w1, true, false, 0);
            if (--count == 0)
                return;
            writeLine(--line, e, w0, w1, false, false, 0);
            if (--count == 0)
                return;
        }
    }
}

// The mirror of fillBackward: lines from the address on, with rising numbers. With a two-word
// instruction at 0x100 and single words after it, a count of 3 writes lines for 0x100, 0x102 and
// 0x103.
void CInstrDoc::fillForward(uint32_t address, uint32_t count, uint32_t from) {
    uint32_t line = from;
    if (!count)
        return;
    if (address & 1) {
        const uint32_t w = wordAt(address);
        writeLine(line++, address, w, w, true, false, 0);
        ++address;
        if (--count == 0)
            return;
    }
    for (uint32_t e = address;; e += 2) {
        const uint32_t w0 = wordAt(e), w1 = wordAt(e + 1);
        if (isTwoWord(w0)) {
            writeLine(line++, e, w0, w1, false, true, w1);
            if (--count == 0)
                return;
        } else {
            writeLine(line++, e, w0, w1, false, false, 0);
            if (--count == 0)
                return;
            writeLine(line++, e + 1, w1, w1, true, false, 0);
            if (--count == 0)
                return;
        }
    }
}

void CInstrDoc::Refill(uint32_t n) {
    first = n - kWindow / 2;
    last = first + kWindow - 1;
    read(n - kWindow, 2 * kWindow);
    fillBackward(n, kWindow / 2, n);
    fillForward(n, kWindow / 2, n);
}

// Writes just the new lines, above the window for a negative k and below it for a positive one.
// Numbering carries on from the present ends, so the lines that stay keep their numbers.
void CInstrDoc::Scroll(int64_t k) {
    if (k <= 0) {
        const uint32_t m = uint32_t(-k);
        const uint32_t firstAddress = element(first).extra;
        read(firstAddress - 2 * m, 2 * m);
        fillBackward(firstAddress, m, first);
    } else {
        const uint32_t m = uint32_t(k);
        const uint32_t lastAddress = element(last).extra;
        // The read starts at the last line itself, whose length gives the next address. That line
        // may take two words and each new one up to two: m = 3 reads 8 words.
        read(lastAddress, 2 * m + 2);
        const uint32_t length = isTwoWord(wordAt(lastAddress)) ? 2 : 1;
        fillForward(lastAddress + length, m, last + 1);
    }
    // Unsigned wrapping makes the addition work for both signs: k = -3 adds 0xFFFFFFFD, which
    // subtracts 3.
    first += uint32_t(k);
    last = first + kWindow - 1;
}

// Addresses rise from line to line, so the two ends are enough. An address inside a two-word
// instruction passes as well, though no line starts there; findLine then ends without an exact
// match.
bool CInstrDoc::holdsAddress(uint32_t address) {
    return address >= element(first).extra && address <= element(last).extra &&
           !(element(first).flags & kMarkNoBuffer);
}

uint32_t CInstrDoc::findLine(uint32_t address, uint32_t lo, uint32_t hi) {
    // A step often lands on the line after the current one, so that line is tried before the
    // search. This relies on currentPCLine still holding the old position when update() calls.
    const uint32_t after = currentPCLine + 1;
    if (kept(after) && element(after).extra == address)
        return after;
    if (element(hi).extra == address)
        return hi;
    // Line numbers may wrap round zero; the search runs on offsets from the first line.
    uint32_t low = lo - first, high = hi - first;
    while (low <= high && high < kWindow) {
        const uint32_t mid = low + (high - low) / 2;
        const uint32_t at = element(first + mid).extra;
        if (at == address)
            return first + mid;
        if (at > address) {
            // An address below that of the window's first line ends the search here, since mid - 1
            // would wrap to 0xFFFFFFFF.
            if (mid == 0)
                break;
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }
    ProtocolPrint(0,
                  "Disassembler window: trying to find a line among the displayed lines by "
                  "address\n\tbut this address points to the middle of the long instruction -\n\t- "
                  "returning those instruction line.",
                  true);
    return first + (low < kWindow ? low : kWindow - 1);
}

void CInstrDoc::update(int hint) {
    if (hint < kHintAll || hint > kHintFrame) {
        viewsUpdate(hint);
        return;
    }
    DBG_LOCATION *innermost = engine.location.get();
    switch (hint) {
    case kHintBreakpoints:
        if (ownChange) {
            ownChange = false;
            break;
        }
        if (const ChangedBreakpointList *list = changedBreakpoints())
            for (const ChangedBreakpoint *c = list->head; c; c = c->next) {
                const uint32_t address = uint32_t(c->address);
                if (!holdsAddress(address))
                    continue;
                LINEINFO &line = element(findLine(address));
                if (hasUserBreakpoint(address))
                    line.flags |= kMarkBreakpoint;
                else
                    line.flags &= ~uint32_t(kMarkBreakpoint);
            }
        break;
    case kHintFrame: {
        DBG_LOCATION *frame = engine.currentLocation;
        if (!frame)
            break;
        const uint32_t b = frame->pc;
        if (!holdsAddress(b)) {
            // Refill sets the marks itself through markLine, so flags are moved by hand just in
            // the other branch.
            Refill(b);
            lineToShow = frameMarkLine = b;
        } else {
            lineToShow = findLine(b);
            // selectedFrame is still the frame chosen before this one. If that was the innermost,
            // there is no caller mark of its own to take away. The kept test guards against a line
            // that has left the window.
            if (selectedFrame != innermost && kept(frameMarkLine))
                element(frameMarkLine).flags &= ~uint32_t(kMarkCaller);
            frameMarkLine = lineToShow;
            if (frame != innermost)
                element(frameMarkLine).flags |= kMarkCaller;
        }
        break;
    }
    default: {
        const uint32_t s = engine.currentPC();
        if (!holdsAddress(s)) {
            Refill(s);
            currentPCLine = s;
        } else {
            if (kept(currentPCLine))
                element(currentPCLine).flags &= ~uint32_t(kMarkCurrent);
            if (lastHintSeen == kHintFrame && kept(frameMarkLine))
                element(frameMarkLine).flags &= ~uint32_t(kMarkCaller);
            currentPCLine = findLine(s);
            element(currentPCLine).flags |= kMarkCurrent;
        }
        lineToShow = currentPCLine;
        break;
    }
    }
    // Recorded last, because the cases above compare with the previous frame and hint.
    selectedFrame = engine.currentLocation;
    lastHintSeen = hint;
    viewsUpdate(hint);
}

void CInstrDoc::ToggleBreakpoint(uint32_t lineNumber) {
    LINEINFO &line = GetLine(lineNumber);
    const uint32_t address = line.extra;
    std::unique_ptr<char[]> path;
    int fileIndex = -1;
    uint32_t sourceLine = 0;
    if (engine.hasDebugInfo) {
        try {
            engine.compilationUnitOf(address);
        } catch (const DEBUG_NO_ENTRY &) {
            session.host.showMessage(LoadString(61242));
            return;
        } catch (const DEBUG_EXCEPTION &) {
        }
        try {
            char *found = nullptr;
            int exact = 0;
            engine.addressToSource(address, found, fileIndex, sourceLine, exact);
            path.reset(found);
        } catch (const DEBUG_EXCEPTION &) {
            fileIndex = -1;
            sourceLine = 0;
        }
    }
    auto changed = std::make_unique<ChangedBreakpointList>();
    changed->append(int32_t(address), int32_t(sourceLine), fileIndex);
    try {
        // Only the user's breakpoint toggles: the program-end and the temporary ones stay.
        if (DBG_BREAKPOINT *user = userBreakpointAt(engine.breakpoints, address)) {
            engine.breakpoints.removeObject(user);
            line.flags &= ~uint32_t(kMarkBreakpoint);
        } else {
            insertUserBreakpoint(engine, address, path.release(), int(sourceLine));
            line.flags |= kMarkBreakpoint;
        }
    } catch (const DEBUG_EXCEPTION &error) {
        const std::string text = FormatString(61288, address);
        ProtocolPrint(0, (text + ": " + error.what()).c_str(), true);
        session.host.showMessage(text + "\n\n" + error.what());
        // Returning before ownChange is set matters: with no notification to use it up, the flag
        // would swallow the next change made elsewhere.
        return;
    }
    ownChange = true;
    notifyBreakpointsChanged(std::move(changed));
}

// ---------------------------------------------------------------------------------------------
// The call stack window's document

CCallStackDoc::CCallStackDoc(DebugSession &session) : CPrgDoc(session) { ring.reserve(10); }

// One line per frame, innermost first, so a line's number is the frame's depth, which chooseFrame
// relies on. While the program runs, or without a process, a single line with text 61245 takes
// their place.
void CCallStackDoc::update(int hint) {
    const bool running = engine.state == 2;
    if (hint == kHintRunning || (hint == kHintFirstFill && running) || !engine.hasProcess()) {
        ring.resize(1);
        ring[0].setText(LoadString(61245));
        ring[0].flags = 0;
        ring[0].extra = 0;
    } else {
        size_t i = 0;
        for (DBG_LOCATION *frame = engine.location.get(); frame; frame = frame->caller, ++i) {
            if (ring.size() <= i)
                ring.resize(i + 1);
            LINEINFO &line = ring[i];
            std::unique_ptr<char[]> text;
            try {
                // If the scope cannot be built, the line shows the frame's pc instead of a
                // signature and the remaining frames are still listed. The signature text is freed
                // by this code.
                frame->scope.ensureBuilt();
                if (frame->scope.scopeValid && frame->scope.currentFunction)
                    text.reset(frame->scope.currentFunction->signature());
            } catch (const DEBUG_EXCEPTION &) {
                text.reset();
            }
            if (text)
                line.setText(text.get());
            else
                line.setText(FormatString(61232, frame->pc).c_str());
            line.extra = frame->pc;
            line.flags = hasUserBreakpoint(frame->pc) ? uint32_t(kMarkBreakpoint) : 0u;
            // Unlike markLine, this marks just the selected frame: as current if it is the
            // innermost, else as a caller.
            if (frame == engine.currentLocation)
                line.flags |= uint32_t(frame == engine.location.get() ? kMarkCurrent : kMarkCaller);
        }
        // Lines left over from a deeper stack are dropped, but at least one stays so that size() -
        // 1 below cannot wrap.
        ring.resize(i ? i : 1);
    }
    start = 0;
    first = 0;
    last = lastLine = uint32_t(ring.size() - 1);
    if (hint != kHintFirstFill)
        viewsUpdate(hint);
}

// Refuses with false unless the session is idle, not animating and has frames. The line is the
// depth: 0 is the innermost frame, 2 its caller's caller, and a line past the outermost throws.
// The selection changes here, but no views are updated.
bool CCallStackDoc::chooseFrame(uint32_t line) {
    if (!session.state.idle || session.state.animating || !engine.location)
        return false;
    DBG_LOCATION *frame = engine.location.get();
    for (uint32_t i = 0; frame && i < line; ++i)
        frame = frame->caller;
    if (!frame)
        throw DEBUG_ERROR_UNDEFINED();
    engine.currentLocation = frame;
    return true;
}

} // namespace kvdbg
