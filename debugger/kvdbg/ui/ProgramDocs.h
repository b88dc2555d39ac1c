// The program documents: the text documents about the loaded program (source file, disassembly,
// call stack), their marks of a code address, and the user breakpoint they set.
//
// A line that shows a code address is marked 1 when a user breakpoint is set there, 2 when it is
// the program counter of the current stop, else 4 when it is the code address of a calling
// frame. Each document follows the refresh hints of the debug documents; what it shows of its
// views goes through `viewsUpdate`, which the window layer overrides.
#pragma once

#include "debugger/kvdbg/Breakpoints.h"
#include "debugger/kvdbg/ui/DebugDocs.h"
#include "debugger/kvdbg/ui/TextDoc.h"

#include <memory>
#include <string>

class DBG_ENGINE;
class DBG_LOCATION;
class DBG_SRCFILE;

namespace kvdbg {

class DebugSession;

enum LineMark : uint32_t {
    kMarkBreakpoint = 1,
    kMarkCurrent = 2,
    kMarkCaller = 4,
    kMarkNoBuffer = 8,
};

// The user's breakpoint: an address (-1 for none), the source place it was set at, a count of
// hits to skip after a stop and a condition. The condition is evaluated in the frame of the hit
// when the engine is known: a value of all zero words lets the program go on; a condition that
// cannot be evaluated stops it, so that the user sees why.
class DBG_GD_BREAKPOINT : public DBG_BREAKPOINT {
public:
    static constexpr int kKind = 6;

    // Takes the file (new[]) over.
    DBG_GD_BREAKPOINT(uint32_t address, char *file, int line, int skipCount,
                      const std::string &condition);
    int shouldStop(uint32_t pc) override;
    // Whether the condition holds at pc; true when it cannot be evaluated, with the reason in
    // `conditionError`, so that the stop reports it.
    bool conditionHolds(uint32_t pc);

    std::unique_ptr<char[]> file;
    int line;
    int countdown = 0;
    int skipCount;
    std::string condition;
    DBG_ENGINE *engine = nullptr; // where the condition is evaluated
    std::string conditionError;   // why the last evaluation failed, else empty
};

// A copy of a text as new[], for the breakpoint's file.
char *CopyText(const char *text);

class CPrgDoc : public CMvDoc, public DBGDOC {
public:
    explicit CPrgDoc(DebugSession &session);

    bool hasUserBreakpoint(uint32_t address);
    // Marks the line by its extra word, the code address; returns whether mark 1 was set.
    bool markLine(LINEINFO &line);

    // The window layer: the hint goes to the views; the first view's window comes forward; the
    // document's windows close.
    virtual void viewsUpdate(int) {}
    virtual void activateFirstView() {}
    virtual void closeWindows() {}

    DebugSession &session;
    DBG_ENGINE &engine;
};

// One source file of the program, one line per source line; the text is the engine's.
class CSourceDoc : public CPrgDoc {
public:
    CSourceDoc(DebugSession &session, const std::string &path);
    // False when the path is not among the program's source files or its text was not read.
    bool open();
    bool load();
    void update(int hint) override;
    void ToggleBreakpoint(uint32_t line);
    bool lineHasCode(uint32_t line);

    std::string path;
    int fileIndex = -1;
    DBG_SRCFILE *file = nullptr;
    uint32_t currentLine = 0;
    bool ownChange = false;

private:
    bool inThisFile(DBG_LOCATION *frame) const;
    void setMark(uint32_t line, uint32_t mark, bool on);
};

// The target's memory as instructions: a virtual document of 128 decoded lines around an address.
class CInstrDoc : public CPrgDoc {
public:
    static constexpr uint32_t kWindow = 128;
    static constexpr size_t kBuffer = 150;

    explicit CInstrDoc(DebugSession &session);
    LINEINFO &GetLine(uint32_t n) override;
    void GoToLine(uint32_t n) override;
    bool IsVirtual() const override { return true; }
    void Refill(uint32_t n) override;
    void Scroll(int64_t k) override;
    void update(int hint) override;
    void ToggleBreakpoint(uint32_t lineNumber);
    // The kept line that holds the address, searched between the lines lo and hi.
    uint32_t findLine(uint32_t address, uint32_t lo, uint32_t hi);
    uint32_t findLine(uint32_t address) { return findLine(address, first, last); }
    bool holdsAddress(uint32_t address);

    bool ownChange = false;
    uint32_t currentPCLine = 0;
    uint32_t frameMarkLine = 0;
    DBG_LOCATION *selectedFrame = nullptr;
    int lastHintSeen = kHintAll;

private:
    void read(uint32_t address, uint32_t count);
    void fillBackward(uint32_t address, uint32_t count, uint32_t before);
    void fillForward(uint32_t address, uint32_t count, uint32_t from);
    void writeLine(uint32_t number, uint32_t address, uint32_t word, uint32_t next, bool alone,
                   bool pair, uint32_t second);
    uint32_t wordAt(uint32_t address) const;
    int generation();

    uint32_t words_[2 * kWindow] = {};
    uint32_t wordsBase_ = 0;  // the address of words_[0]
    uint32_t wordsCount_ = 0; // the words read
    LINEINFO placeholder_;
};

// The call frames of the current stop, innermost first.
class CCallStackDoc : public CPrgDoc {
public:
    explicit CCallStackDoc(DebugSession &session);
    void update(int hint) override;
    // Makes the frame of the line current; false while the program runs or the worker is busy.
    bool chooseFrame(uint32_t line);
};

} // namespace kvdbg
