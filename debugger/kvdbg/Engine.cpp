// The debug engine: attach and reset, the run and step actions with their stop evaluation,
// and the source-position queries over the DWARF line tables.
#include "debugger/kvdbg/Engine.h"

#include "debugger/kvdbg/DwarfNames.h"
#include "debugger/kvdbg/TypeTable.h"

#include "emulator/ChipDebug.h"
#include "emulator/KorchipErrors.h"
#include "tools/dump/dwarf/Dwarf.h"
#include "tools/objfile/Elf.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <vector>

namespace {

// Drives one attached chip and answers source-position queries about its program. An action is
// checked first, then runs its body with state at 2: the body starts the chip, waits, lets
// evaluateStop turn the chip's event into lastEvent, and has updateLocation rebuild the call
// frames. Between actions the queries read stopPC, location and the DWARF line tables. The state
// and stopRequested fields are atomic because stop may come from another thread. A chip has to be
// attached before anything else works, and reset drops all that was read for it.
constexpr uint32_t kDetached = 0xFFFFFFFF;
constexpr int kFirstCapacity = 10;

// Rethrows the exception in flight as a member of the debugger's family.
[[noreturn]] void rethrowAsDebug() {
    // Works only inside a catch handler, since the bare throw needs an exception in flight. The
    // debugger's own exceptions are matched first and pass unchanged, so nested boundaries do not
    // wrap an error twice. A null text pointer becomes an empty message.
    try {
        throw;
    } catch (const DEBUG_EXCEPTION &) {
        throw;
    } catch (const ELF_ERROR &error) {
        throw DEBUG_ERROR_FOREIGN(error.Message());
    } catch (const Dwarf_No_Entry &) {
        throw DEBUG_NO_ENTRY();
    } catch (const XBASE &error) {
        throw DEBUG_ERROR_FOREIGN(error.what());
    } catch (const char *text) {
        throw DEBUG_ERROR_FOREIGN(text ? text : "");
    } catch (const std::exception &error) {
        throw DEBUG_ERROR_FOREIGN(error.what());
    }
}

// Runs an operation so that only the debugger's exceptions leave it.
template <class F> auto boundary(F f) -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        rethrowAsDebug();
    }
}

std::unique_ptr<char[]> copyText(const char *text) {
    // The length counts the terminating zero, so the copy is a complete string even for an empty
    // name.
    size_t length = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(length);
    std::memcpy(copy.get(), text, length);
    return copy;
}

} // namespace

// Leaves an empty list that can be filled again. lineAddresses relies on this when it drops its
// approximate rows, and the destructor may call it on a list already emptied.
void DBG_ADDRESS_LIST::free() {
    while (head) {
        DBG_ADDRESS_RECORD *next = head->next;
        delete head;
        head = next;
    }
    tail = nullptr;
    count = 0;
}

// Keeps the order of the calls. The first record goes into head because there is no tail yet, and
// later ones hang on the old tail.
void DBG_ADDRESS_LIST::append(uint32_t address, uint32_t line, int fileIndex) {
    auto *record = new DBG_ADDRESS_RECORD{address, line, fileIndex};
    (tail ? tail->next : head) = record;
    tail = record;
    ++count;
}

DBG_ENGINE::DBG_ENGINE(int loadSourceText) : loadSourceText(loadSourceText) {}

DBG_ENGINE::~DBG_ENGINE() {
    try {
        // A running program is stopped and waited for first, so that reset clears the breakpoints
        // on a chip that stands still.
        if (state == 2 && chip) {
            stopRequested = 1;
            chip->stop(0);
            waitWhileRunning();
        }
        if (state != 0)
            reset();
    } catch (...) {
        // Nothing can be reported from here; the chip is left as it is.
    }
}

// ---------------------------------------------------------------------------------------------
// Connection and state

void DBG_ENGINE::attach(DBG_UNICHIP *newChip) {
    boundary([&] {
        if (chip)
            throw DEBUG_ERROR();
        if (!newChip)
            throw DEBUG_ERROR_NULLPARAMETER();
        chip = newChip;
        // A chip without a process stays attached with state 0: getChip returns it, but every
        // check that includes P refuses with DEBUG_ERROR_NOPROCESS.
        if (!chip->hasProcess()) {
            state = 0;
            return;
        }
        // The chip must have come to rest before its PC is read and its old breakpoints are
        // cleared.
        chip->stop(0);
        waitWhileRunning();
        stopPC = chip->getPC();
        chip->clearBreakpoints();
        state = 1;
        // The program's name and its debug information are optional. When either cannot be read
        // the engine stays attached with hasDebugInfo 0, and only the operations that check D are
        // refused.
        try {
            executableName = copyText(chip->getProcessName());
        } catch (...) {
            executableName.reset();
            hasDebugInfo = 0;
        }
        if (executableName) {
            try {
                // The DWARF reader is built over the ELF object and keeps needing it, so elf is
                // created first here and reset frees it after dwarf.
                elf = std::make_unique<ELF>(executableName.get(), ELF_CMD_READ);
                dwarf = std::make_unique<Dwarf_Debug>(elf.get());
                hasDebugInfo = 1;
                collectSourceFiles();
            } catch (const Dwarf_Error &) {
                dwarf.reset();
                hasDebugInfo = 0;
            } catch (const ELF_ERROR &) {
                hasDebugInfo = 0;
            }
        }
        // The frames are built even without debug information, because run and the instruction
        // steps check L but not D.
        updateLocation(stopPC);
    });
}

// Adds each source file once, keyed by its full path: a header named by three units gets a single
// entry, since indexOfPath finds it the second and third time. A unit whose file table cannot be
// read is skipped, and a failure in the middle of a table keeps the names already added.
void DBG_ENGINE::collectSourceFiles() {
    if (!sourceFiles)
        sourceFiles = std::make_unique<DBG_SRCFILE_LIST>(loadSourceText, kFirstCapacity);
    for (Dwarf_CU *unit = dwarf->next_cu(nullptr); unit; unit = dwarf->next_cu(unit)) {
        Dwarf_Filename_Tab *table = nullptr;
        try {
            table = unit->srcfiles();
        } catch (...) {
            continue;
        }
        try {
            for (Dwarf_Filename *name = table->getnext(nullptr); name;
                 name = table->getnext(name)) {
                std::unique_ptr<char[]> path(name->fullname());
                try {
                    sourceFiles->indexOfPath(path.get());
                } catch (const DEBUG_NO_ENTRY &) {
                    sourceFiles->add(path.get(), name->name);
                }
            }
        } catch (...) {
        }
    }
}

// The pointer is saved first because reset sets chip to null. Breakpoints are cleared through the
// table while the chip is still attached.
DBG_UNICHIP *DBG_ENGINE::detach() {
    return boundary([&] {
        if (!chip)
            throw DEBUG_ERROR();
        DBG_UNICHIP *was = chip;
        reset();
        return was;
    });
}

// For a target that no longer answers. The table is cleared here explicitly, because reset skips
// that step once chip is null.
void DBG_ENGINE::forceDetach() {
    boundary([&] {
        if (!chip)
            throw DEBUG_ERROR();
        chip = nullptr; // nothing more goes to the chip
        breakpoints.clearAll();
        reset();
    });
}

DBG_UNICHIP *DBG_ENGINE::release() {
    return boundary([&] {
        if (!chip)
            throw DEBUG_ERROR();
        DBG_UNICHIP *was = chip;
        reset();
        // The chip is released only after reset, when the breakpoints have been taken out and the
        // engine no longer refers to it.
        was->release();
        return was;
    });
}

DBG_UNICHIP *DBG_ENGINE::getChip() {
    if (!chip)
        throw DEBUG_NO_ENTRY();
    return chip;
}

void DBG_ENGINE::requireProcess() {
    if (state == 0)
        throw DEBUG_ERROR_NOPROCESS();
}

int DBG_ENGINE::stop(int timeout) {
    return boundary([&] {
        DBG_UNICHIP *target = chip;
        if (!target)
            throw DEBUG_NO_ENTRY();
        // The flag has to be set before the chip is told to stop. Otherwise the thread in the
        // action could evaluate the stop first and take it for an ordinary event, possibly running
        // on.
        if (state == 2)
            stopRequested = 1;
        return target->stop(timeout);
    });
}

// Returns the engine to its unattached condition. The order matters: breakpoints go while chip is
// still set, frames before the types their variables point at, and the DWARF reader before the ELF
// file under it.
void DBG_ENGINE::reset() {
    if (chip)
        breakpoints.clearAll();
    state = 0;
    stopRequested = 0;
    chip = nullptr;
    currentLocation = nullptr;
    location.reset();
    DBG_TYPE_TABLE::destroy();
    dwarf.reset();
    elf.reset();
    sourceFiles.reset();
    executableName.reset();
    lastEvent.reset();
    hasDebugInfo = 0;
}

// Tests the requested conditions in a fixed order, and the first one that fails picks the
// exception. With P | R | D, a running program without debug information gives DEBUG_ERROR_RUNNED,
// not DEBUG_NO_DEBUGINFO.
void DBG_ENGINE::check(int checks) {
    if ((checks & P) && state == 0)
        throw DEBUG_ERROR_NOPROCESS();
    if ((checks & R) && state == 2)
        throw DEBUG_ERROR_RUNNED();
    if ((checks & D) && !hasDebugInfo)
        throw DEBUG_NO_DEBUGINFO();
    if ((checks & L) && !location)
        throw DEBUG_ERROR_UNREALISED();
}

// ---------------------------------------------------------------------------------------------
// Stops

void DBG_ENGINE::waitWhileRunning() {
    // The calling thread polls here with no time limit. A program that never stops by itself is
    // ended by a call of stop from another thread.
    while (chip->isRunning()) {
    }
}

// Both pointers are cleared before the new frames are built. If building them throws, location
// stays null and check(L) refuses, instead of old frames being shown for a new PC.
void DBG_ENGINE::updateLocation(uint32_t pc) {
    currentLocation = nullptr;
    location.reset();
    // The types go with the frames whose variables point at them.
    DBG_TYPE_TABLE::destroy();
    location = std::make_unique<DBG_LOCATION>(pc, this);
    currentLocation = location.get();
}

// Returns 1 when the action should end and 0 when the caller may let the chip go on. The outcome
// is left in stopPC and lastEvent; for an event kind not handled here lastEvent stays null, so
// callers must test it.
int DBG_ENGINE::evaluateStop() {
    DEBUG_UNIC_EVENT *event = chip->getEvent();
    lastEvent.reset();
    // This exception is one of the two that make action detach the engine by force.
    if (event->kind == 5)
        throw DEBUG_ERROR_CANT_STOP();
    stopPC = chip->getPC();
    // A requested stop outranks the chip's event: if a breakpoint is reached at the same moment,
    // the stop is still reported as a user break.
    if (stopRequested) {
        lastEvent = std::make_unique<DEBUG_PROG_USER_BREAK>(stopPC);
        return 1;
    }
    switch (event->kind) {
    case 1:
        // A null event means that no breakpoint at this address wants to stop, so 0 is returned
        // and runUntilStop starts the chip again.
        lastEvent.reset(makeBreakEvent());
        return lastEvent ? 1 : 0;
    case 2: {
        auto *bad = dynamic_cast<DEBUG_UNIC_BAD_INSTRUCTION *>(event);
        lastEvent =
            std::make_unique<DEBUG_PROG_BAD_INSTRUCTION>(stopPC, bad ? bad->text : event->what());
        return 1;
    }
    case 3:
        lastEvent = std::make_unique<DEBUG_PROG_STEPSTOP>(stopPC);
        // A finished step is no reason to end by itself. stepLines goes on to see whether a line
        // starts here, and stepInstruction ignores the result.
        return 0;
    case 4:
        lastEvent = std::make_unique<DEBUG_PROG_USER_BREAK>(stopPC);
        return 1;
    default:
        return 1;
    }
}

DEBUG_PROG_EVENT *DBG_ENGINE::makeBreakEvent() {
    uint32_t index = 0;
    DBG_BREAKPOINT_TABLE::Node *node = nullptr;
    try {
        // An address missing from the table is still reported as a break, with a null breakpoint.
        // Code that reads the event has to allow for that, as runToTemporaries does.
        node = breakpoints.find(stopPC, index);
    } catch (const DEBUG_NO_ENTRY &) {
        std::cout << "Stopped by unknown reason at address:" << std::hex << stopPC << std::dec
                  << std::endl;
        state = 1;
        updateLocation(stopPC);
        return new DEBUG_PROG_BREAK(stopPC, nullptr);
    }
    // Several breakpoints may share an address and then stand next to each other in the table.
    // They are asked in order, and the first that agrees to stop is reported; the rest are not
    // asked.
    for (; node && node->item->address == stopPC; node = node->next)
        if (node->item->shouldStop(stopPC)) {
            state = 1;
            updateLocation(stopPC);
            return new DEBUG_PROG_BREAK(stopPC, node->item);
        }
    return nullptr;
}

// The frame of every action: a target that cannot stop or lost its process detaches the
// engine; any other failure leaves it stopped and reaches the caller.
template <class Body> uint32_t DBG_ENGINE::action(Body body) {
    // State 2 makes check(R) refuse other operations and makes stop leave its request in
    // stopRequested. Each way out puts both fields back, here or through reset.
    state = 2;
    try {
        uint32_t pc = body();
        state = 1;
        stopRequested = 0;
        return pc;
    } catch (const DEBUG_ERROR_CANT_STOP &) {
    } catch (const DEBUG_ERROR_NOPROCESS &) {
    } catch (...) {
        state = 1;
        stopRequested = 0;
        rethrowAsDebug();
    }
    // Reached only from the two empty handlers above. The chip pointer and everything read for the
    // program are gone afterwards, and the caller learns it from the returned kDetached.
    forceDetach();
    return kDetached;
}

// Runs at least once and repeats as long as evaluateStop returns 0, for example at a breakpoint
// whose shouldStop says no. The frames are rebuilt after the final stop.
uint32_t DBG_ENGINE::runUntilStop() {
    lastEvent.reset();
    do {
        chip->run();
        waitWhileRunning();
    } while (!evaluateStop());
    updateLocation(stopPC);
    return stopPC;
}

uint32_t DBG_ENGINE::stepLines(bool over) {
    // Checked outside action, so a refused step leaves state as it was.
    check(P | R | D | L);
    return action([&] {
        lastEvent.reset();
        // Steps until a line row begins exactly at stopPC. With rows at 0x100 and 0x104, a step
        // from 0x100 that comes to 0x102 goes on, and the one that reaches 0x104 ends the loop.
        // Any stop for which evaluateStop returns 1 ends it at once, even in the middle of a line.
        for (;;) {
            if (over)
                chip->stepOver();
            else
                chip->step();
            waitWhileRunning();
            if (evaluateStop())
                break;
            // A step into a function goes on over its prologue: at the function's first row
            // its parameters and locals are not yet where their entries say.
            if (isAtLineStart() && (over || !atFunctionEntry()))
                break;
        }
        updateLocation(stopPC);
        return stopPC;
    });
}

uint32_t DBG_ENGINE::stepInstruction(bool over) {
    check(P | R | L);
    return action([&] {
        lastEvent.reset();
        if (over)
            chip->stepOver();
        else
            chip->step();
        waitWhileRunning();
        // The result is not needed, as a single step ends whatever the event was. The call is made
        // for stopPC, lastEvent and its exceptions.
        evaluateStop();
        updateLocation(stopPC);
        return stopPC;
    });
}

// Runs with temporary breakpoints at the addresses. They are removed on every way out, also
// when the run fails or stops at an address the table does not know.
uint32_t DBG_ENGINE::runToTemporaries(DBG_ADDRESS_LIST *addresses) {
    struct Temporaries {
        DBG_BREAKPOINT_TABLE &table;
        std::vector<DBG_BREAKPOINT *> filed;
        // Each breakpoint leaves the vector before it is removed from the table, so if a removal
        // throws, the destructor does not try the same one again.
        void removeAll() {
            while (!filed.empty()) {
                DBG_BREAKPOINT *b = filed.back();
                filed.pop_back();
                table.removeObject(b);
            }
        }
        bool holds(const DBG_BREAKPOINT *b) const {
            for (const DBG_BREAKPOINT *t : filed)
                if (t == b)
                    return true;
            return false;
        }
        ~Temporaries() {
            try {
                removeAll();
            } catch (...) {
                // The chip failed to clear an address while another failure is on its way.
            }
        }
    } temporaries{breakpoints, {}};
    for (DBG_ADDRESS_RECORD *r = addresses->head; r; r = r->next) {
        auto breakpoint = std::make_unique<DBG_BREAKPOINT_UNCONDITIONAL>(r->address);
        // Room is reserved before the insert so that push_back cannot fail afterwards. A failure
        // there would leave a breakpoint in the table that nobody here knows to remove. The
        // unique_ptr owns the breakpoint until it is filed.
        temporaries.filed.reserve(temporaries.filed.size() + 1);
        breakpoints.insert(breakpoint.get());
        temporaries.filed.push_back(breakpoint.release());
    }
    addresses->free();
    runUntilStop();
    if (lastEvent && lastEvent->kind == 1) {
        auto *hit = static_cast<DEBUG_PROG_BREAK *>(lastEvent.get());
        if (!hit->breakpoint)
            throw DEBUG_NO_ENTRY();
        // Reaching a temporary breakpoint is reported as a finished step. This must come before
        // removeAll, which empties the vector and takes away the breakpoint the event points at.
        if (temporaries.holds(hit->breakpoint))
            lastEvent = std::make_unique<DEBUG_PROG_STEPSTOP>(stopPC);
    }
    // Called explicitly so that a failure to clear an address reaches the caller; the destructor
    // would swallow it.
    temporaries.removeAll();
    return stopPC;
}

// A row that only lies below stopPC does not count, because SLIDE_NONE accepts an exact match
// alone. Missing line information also gives false, so a line step runs on through such code.
bool DBG_ENGINE::isAtLineStart() {
    try {
        Dwarf_CU *unit = findUnit(stopPC);
        unit->get_lineinfo()->pcline(stopPC, Dwarf_Line_Tab::SLIDE_NONE);
        return true;
    } catch (...) {
        return false;
    }
}

// True when stopPC is the first word of a function whose line rows go on after it: the row at
// its entry covers the prologue, the next one starts the body.
bool DBG_ENGINE::atFunctionEntry() {
    try {
        Dwarf_CU *unit = findUnit(stopPC);
        uint32_t end = 0;
        unit->walk_entries([&](Dwarf_Die *die, int) {
            if (!end && die->tag() == dbgdw::TAG_subprogram && die->hasattr(dbgdw::AT_low_pc) &&
                die->hasattr(dbgdw::AT_high_pc) && die->lowpc() == stopPC)
                end = die->highpc();
        });
        // Zero means that no subprogram starts at stopPC.
        if (!end)
            return false;
        // For a function from 0x200 up to 0x240 with rows at 0x200 and 0x206, the search from
        // 0x201 finds 0x206 and the answer is true. If the next row is at 0x240 or later, it
        // belongs to other code, the answer is false and the step may end at the entry.
        const Dwarf_Line *body = unit->get_lineinfo()->pcline(stopPC + 1, Dwarf_Line_Tab::SLIDE_UP);
        return body->address > stopPC && body->address < end;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Actions

uint32_t DBG_ENGINE::stepIntoLine() {
    return boundary([&] { return stepLines(false); });
}
uint32_t DBG_ENGINE::stepOverLine() {
    return boundary([&] { return stepLines(true); });
}
uint32_t DBG_ENGINE::stepIntoInstruction() {
    return boundary([&] { return stepInstruction(false); });
}
uint32_t DBG_ENGINE::stepOverInstruction() {
    return boundary([&] { return stepInstruction(true); });
}

uint32_t DBG_ENGINE::run() {
    return boundary([&] {
        check(P | R | L);
        return action([&] { return runUntilStop(); });
    });
}

// Needs neither debug information nor frames. Line and file index are given as 0 because
// runToTemporaries reads only the addresses.
uint32_t DBG_ENGINE::runToAddress(uint32_t address) {
    return boundary([&] {
        check(P | R);
        return action([&] {
            DBG_ADDRESS_LIST one;
            one.append(address, 0, 0);
            return runToTemporaries(&one);
        });
    });
}

uint32_t DBG_ENGINE::stepOut() {
    return boundary([&] {
        check(P | R | D | L);
        if (!location->caller)
            throw DEBUG_ERROR();
        // The target is copied out before the action starts, since updateLocation frees these
        // frames at the next stop.
        uint32_t target = location->caller->pc;
        return action([&] {
            DBG_ADDRESS_LIST one;
            one.append(target, 0, 0);
            return runToTemporaries(&one);
        });
    });
}

uint32_t DBG_ENGINE::runToLine(const char *file, uint32_t line) {
    return boundary([&] {
        check(P | R | D);
        return action([&] {
            // Looked up inside the action, so a line without code throws DEBUG_NO_ENTRY and action
            // sets state back to 1. Every address found gets a temporary breakpoint, and the first
            // one reached ends the run.
            std::unique_ptr<DBG_ADDRESS_LIST> addresses(lineAddresses(file, line, 0));
            return runToTemporaries(addresses.get());
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Queries

uint32_t DBG_ENGINE::currentPC() {
    check(P | R);
    return stopPC;
}

uint32_t DBG_ENGINE::currentLine() {
    check(P | R | D | L);
    if (!location->hasLine)
        throw DEBUG_ERROR_NOLINES();
    return location->line;
}

DBG_SRCFILE *DBG_ENGINE::currentSourceFile() {
    check(P | R | D | L);
    if (!location->hasLine)
        throw DEBUG_ERROR_NOLINES();
    try {
        return files().get(location->fileIndex);
    } catch (const DEBUG_NO_ENTRY &) {
        throw DEBUG_ERROR_UNREALISED();
    } catch (const DEBUG_ERROR &) {
        throw DEBUG_ERROR_INVALID_FILE();
    }
}

DBG_SRCFILE_LIST *DBG_ENGINE::getSourceFiles() {
    check(P | D);
    if (!sourceFiles)
        throw DEBUG_NO_ENTRY();
    return sourceFiles.get();
}

// Answers false only for a missing caller or missing debug information; without a process, or
// while the program runs, it throws.
bool DBG_ENGINE::canStepOut() {
    check(P | R);
    return hasDebugInfo && location && location->caller;
}

// Makes the same lookup as runToLine, so both agree on which lines have code. Errors other than
// DEBUG_NO_ENTRY still reach the caller.
bool DBG_ENGINE::canRunToLine(const char *file, uint32_t line) {
    check(P | R);
    if (!hasDebugInfo)
        return false;
    try {
        std::unique_ptr<DBG_ADDRESS_LIST> addresses(lineAddresses(file, line, 0));
        return addresses->count > 0;
    } catch (const DEBUG_NO_ENTRY &) {
        return false;
    }
}

DBG_SRCFILE_LIST &DBG_ENGINE::files() {
    if (!sourceFiles)
        sourceFiles = std::make_unique<DBG_SRCFILE_LIST>(loadSourceText, kFirstCapacity);
    return *sourceFiles;
}

Dwarf_CU *DBG_ENGINE::findUnit(uint32_t address) {
    if (!dwarf)
        throw DEBUG_NO_ENTRY();
    try {
        // The range table leads straight to the unit's offset. Only when it has no entry for the
        // address are the line tables searched.
        Dwarf_Arange *range = dwarf->get_arangeinfo()->get_arange(address);
        return dwarf->offcu(range->cu_offset);
    } catch (const Dwarf_No_Entry &) {
    }
    // Without a range table, the unit is the first whose line table has a row at or below the
    // address, except that a unit whose nearest such row ends a sequence is passed over: the
    // address lies past that unit's code. Taking it anyway would name the wrong unit, and so the
    // wrong file and line, for every address above an earlier unit's code.
    for (Dwarf_CU *unit = dwarf->next_cu(nullptr); unit; unit = dwarf->next_cu(unit)) {
        try {
            if (!unit->get_lineinfo()->pcline(address, Dwarf_Line_Tab::SLIDE_DOWN)->end_sequence)
                return unit;
        } catch (const Dwarf_No_Entry &) {
        } catch (const Dwarf_Error &) {
        }
    }
    throw DEBUG_NO_ENTRY();
}

// With rows at 0x100 and 0x104, address 0x104 gives its own row with exact 1, and 0x102 gives the
// row at 0x100 with exact 0. If no row lies at or below the address, the reader's exception passes
// on.
DBG_ENGINE::LineEntry DBG_ENGINE::lineEntryOf(Dwarf_CU *unit, uint32_t address) {
    Dwarf_Line_Tab *table = unit->get_lineinfo();
    try {
        return {table->pcline(address, Dwarf_Line_Tab::SLIDE_NONE), 1};
    } catch (const Dwarf_No_Entry &) {
    }
    return {table->pcline(address, Dwarf_Line_Tab::SLIDE_DOWN), 0};
}

int DBG_ENGINE::fileIndexOf(Dwarf_Line *row) {
    std::unique_ptr<char[]> path(row->srcfile());
    const char *ownName = row->file()->name;
    DBG_SRCFILE_LIST &list = files();
    try {
        return list.indexOfPath(path.get());
    } catch (const DEBUG_NO_ENTRY &) {
        return list.add(path.get(), ownName);
    }
}

Dwarf_CU *DBG_ENGINE::compilationUnitOf(uint32_t address) {
    return boundary([&] {
        check(P | R | D);
        return findUnit(address);
    });
}

int DBG_ENGINE::addressToSource(uint32_t address, char *&path, int &fileIndex, uint32_t &line,
                                int &exact) {
    return boundary([&] {
        check(P | R | D);
        Dwarf_CU *unit = nullptr;
        try {
            unit = findUnit(address);
        } catch (const DEBUG_NO_ENTRY &) {
            throw DEBUG_ERROR_NOLINES();
        }
        LineEntry entry = lineEntryOf(unit, address);
        std::unique_ptr<char[]> fullPath(entry.row->srcfile());
        int index = fileIndexOf(entry.row);
        // The caller's variables are written only after everything that can throw is done, so a
        // failed call leaves them untouched and hands over no path to free.
        line = static_cast<uint32_t>(entry.row->line);
        fileIndex = index;
        exact = entry.exact;
        path = fullPath.release();
        return exact;
    });
}

DBG_ADDRESS_LIST *DBG_ENGINE::lineAddresses(const char *filePath, uint32_t line, int exactOnly) {
    return boundary([&] {
        if (!dwarf)
            throw DEBUG_NO_ENTRY();
        auto result = std::make_unique<DBG_ADDRESS_LIST>();
        // Once set, substitutes are no longer accepted. It is kept across units, so an exact row
        // in a later unit also discards substitutes from earlier ones. Starting it at 1 for
        // exactOnly rules them out from the beginning.
        int exactFound = exactOnly;
        for (Dwarf_CU *unit = dwarf->next_cu(nullptr); unit; unit = dwarf->next_cu(unit)) {
            // Set while the last row seen of this file lies before the wanted line. A higher line
            // is a substitute only directly after such a row, and the flag starts afresh in each
            // unit.
            int before = 0;
            try {
                Dwarf_Line_Tab *table = unit->get_lineinfo();
                for (Dwarf_Line *row = table->getnext(nullptr); row; row = table->getnext(row)) {
                    std::unique_ptr<char[]> path(row->srcfile());
                    if (std::strcmp(path.get(), filePath) != 0)
                        continue;
                    int index = 0;
                    try {
                        index = files().indexOfPath(path.get());
                    } catch (const DEBUG_NO_ENTRY &) {
                        throw DEBUG_ERROR_UNREALISED();
                    }
                    uint32_t lineCount = files().get(index)->lineCount();
                    uint32_t rowLine = static_cast<uint32_t>(row->line);
                    // Rows beyond the end of the listed source file are ignored.
                    if (rowLine > lineCount)
                        continue;
                    if (rowLine < line) {
                        before = row->end_sequence ? 0 : 1;
                    } else if (rowLine > line) {
                        if (exactFound || !before)
                            continue;
                        before = 0;
                        if (!row->end_sequence)
                            result->append(row->address, rowLine, index);
                    } else if (row->end_sequence) {
                        // An end-of-sequence row repeats the line of the row before it, but its
                        // address is the first one after the sequence's code: no code of the
                        // line lies there, and a breakpoint on it would stop in whatever follows
                        // (or never). It is not one of the line's addresses.
                        before = 0;
                    } else {
                        if (!exactFound) {
                            result->free();
                            exactFound = 1;
                        }
                        result->append(row->address, rowLine, index);
                        before = 0;
                    }
                }
            } catch (...) {
                // This unit is abandoned; the others still count.
            }
        }
        if (!result->count)
            throw DEBUG_NO_ENTRY();
        return result.release();
    });
}

DBG_ADDRESS_LOOKUP DBG_ENGINE::makeAddressLookup() {
    check(P | R | D);
    DBG_ADDRESS_LOOKUP lookup;
    // The lookup keeps a plain pointer to the engine and must not be used after the engine is
    // gone.
    lookup.engine = this;
    return lookup;
}

void DBG_ADDRESS_LOOKUP::lookup(uint32_t at) {
    address = at;
    try {
        // Goes through the engine's checks, so a lookup while the program runs ends with valid 0.
        Dwarf_CU *found = engine->compilationUnitOf(at);
        DBG_ENGINE::LineEntry line = DBG_ENGINE::lineEntryOf(found, at);
        // The fields are filled only when both searches succeeded. After a failure they still hold
        // the values of an earlier lookup, so valid has to be read first.
        unit = found;
        entry = line.row;
        exact = line.exact;
        hasLine = 1;
        valid = 1;
    } catch (...) {
        valid = 0;
    }
}
