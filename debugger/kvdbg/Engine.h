// DBG_ENGINE: the debugger's one process-control object over an attached chip-debug interface.
//
// The engine attaches to a `DBG_UNICHIP`, reads the program's ELF file and DWARF information
// itself, owns the breakpoint table, the source-file list and the call frames of the current
// stop, and carries out run and step actions: each blocks until the chip stops, evaluates the
// stop and keeps it as the last program event. Only `stop` may be called from another thread
// while an action runs. Every failure that leaves the engine is of the `DEBUG_EXCEPTION`
// family: object-file, DWARF and emulator failures are turned into `DEBUG_ERROR_FOREIGN` with
// their text at the engine's boundary.
#pragma once

#include "debugger/kvdbg/Breakpoints.h"
#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/Location.h"
#include "debugger/kvdbg/SourceFiles.h"

#include <atomic>
#include <cstdint>
#include <memory>

class DBG_UNICHIP;
class ELF;
class Dwarf_Debug;
class Dwarf_CU;
class Dwarf_Line;

// One code address of a source line.
struct DBG_ADDRESS_RECORD {
    uint32_t address;
    uint32_t line;
    int fileIndex;
    DBG_ADDRESS_RECORD *next = nullptr;
};

// The owned, singly linked list that `lineAddresses` returns.
struct DBG_ADDRESS_LIST {
    DBG_ADDRESS_LIST() = default;
    DBG_ADDRESS_LIST(const DBG_ADDRESS_LIST &) = delete;
    DBG_ADDRESS_LIST &operator=(const DBG_ADDRESS_LIST &) = delete;
    ~DBG_ADDRESS_LIST() { free(); }
    void free();
    void append(uint32_t address, uint32_t line, int fileIndex);

    DBG_ADDRESS_RECORD *head = nullptr;
    DBG_ADDRESS_RECORD *tail = nullptr;
    int count = 0;
};

class DBG_ENGINE;

// The source position of one address, as the user interface keeps it per lookup.
struct DBG_ADDRESS_LOOKUP {
    // Fills the fields for the address; never throws (valid 0 on any failure).
    void lookup(uint32_t address);

    DBG_ENGINE *engine = nullptr;
    Dwarf_CU *unit = nullptr;
    Dwarf_Line *entry = nullptr;
    uint32_t address = 0;
    int valid = 0;
    int hasLine = 0;
    int exact = 0;
};

class DBG_ENGINE {
public:
    explicit DBG_ENGINE(int loadSourceText = 1);
    ~DBG_ENGINE();
    DBG_ENGINE(const DBG_ENGINE &) = delete;
    DBG_ENGINE &operator=(const DBG_ENGINE &) = delete;

    // Connection and state.
    void attach(DBG_UNICHIP *chip);
    DBG_UNICHIP *detach();
    void forceDetach();
    DBG_UNICHIP *release();
    DBG_UNICHIP *getChip();
    bool hasProcess() const { return state != 0; }
    void requireProcess();
    int stop(int timeout);

    // Actions: each returns the new stop PC, or all bits set after a forced detach.
    uint32_t stepIntoLine();
    uint32_t stepOverLine();
    uint32_t stepIntoInstruction();
    uint32_t stepOverInstruction();
    uint32_t run();
    uint32_t runToAddress(uint32_t address);
    uint32_t stepOut();
    uint32_t runToLine(const char *file, uint32_t line);

    // Queries.
    uint32_t currentPC();
    uint32_t currentLine();
    DBG_SRCFILE *currentSourceFile();
    DBG_SRCFILE_LIST *getSourceFiles();
    bool canStepOut();
    bool canRunToLine(const char *file, uint32_t line);
    // The full path (new[], the caller's), file index, line and exact flag of an address.
    int addressToSource(uint32_t address, char *&path, int &fileIndex, uint32_t &line, int &exact);
    Dwarf_CU *compilationUnitOf(uint32_t address);
    DBG_ADDRESS_LIST *lineAddresses(const char *filePath, uint32_t line, int exactOnly);
    DBG_ADDRESS_LOOKUP makeAddressLookup();

    // Used by the call frames and the lookups: the unit of an address (.debug_aranges, else
    // the first unit with a line row at or below it), the row for an address (exact, else
    // the nearest below) and the source-file index of a row, adding the file when new.
    struct LineEntry {
        Dwarf_Line *row;
        int exact;
    };
    Dwarf_CU *findUnit(uint32_t address);
    static LineEntry lineEntryOf(Dwarf_CU *unit, uint32_t address);
    int fileIndexOf(Dwarf_Line *row);

    DBG_UNICHIP *chip = nullptr;
    std::unique_ptr<char[]> executableName;
    int loadSourceText;
    std::atomic<int> state{0}; // 0 no program, 1 stopped, 2 running
    std::atomic<int> stopRequested{0};
    int hasDebugInfo = 0;
    uint32_t stopPC = 0;
    std::unique_ptr<ELF> elf;
    std::unique_ptr<Dwarf_Debug> dwarf;
    std::unique_ptr<DBG_SRCFILE_LIST> sourceFiles;
    std::unique_ptr<DBG_LOCATION> location;
    DBG_LOCATION *currentLocation = nullptr;
    DBG_BREAKPOINT_TABLE breakpoints{this};
    std::unique_ptr<DEBUG_PROG_EVENT> lastEvent;

private:
    enum Check { P = 1, R = 2, D = 4, L = 8 };
    void check(int checks);
    template <class Body> uint32_t action(Body body);
    void reset();
    void collectSourceFiles();
    void updateLocation(uint32_t pc);
    void waitWhileRunning();
    int evaluateStop();
    DEBUG_PROG_EVENT *makeBreakEvent();
    uint32_t runUntilStop();
    uint32_t stepLines(bool over);
    uint32_t stepInstruction(bool over);
    uint32_t runToTemporaries(DBG_ADDRESS_LIST *addresses);
    bool isAtLineStart();
    bool atFunctionEntry();
    DBG_SRCFILE_LIST &files();
};
