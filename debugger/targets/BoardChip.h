// DBG_UNI_BOARD: the chip-debug interface for the board's processor, spoken to the resident
// monitor over a UNI_CONNECTION. The board target creates DBG_UNI05_BOARD, which takes
// second-generation programs.
#pragma once

#include "debugger/targets/MonitorLink.h"
#include "emulator/ChipDebug.h"

#include <memory>

class DEBUG_ERROR_REGISTER : public DEBUG_ERROR {
public:
    const char *what() const override { return "can't access register"; }
};
class DEBUG_ERROR_UBRK_INTERSECT : public DEBUG_ERROR_UBRK {
public:
    const char *what() const override { return "breakpoints are intersects"; }
};
class DEBUG_ERROR_RESIDENT_SET_BREAKPOINT : public DEBUG_ERROR_RESIDENT {
public:
    explicit DEBUG_ERROR_RESIDENT_SET_BREAKPOINT(uint32_t address);
    const char *what() const override { return text_; }

private:
    // Kept in the object so that the pointer from what() lives as long as the exception. The text
    // needs at most 32 characters, 8 hex digits and the terminator, 41 bytes in all.
    char text_[48];
};
class DEBUG_ERROR_RESIDENT_CHECKSUM : public DEBUG_ERROR_RESIDENT {
public:
    const char *what() const override { return "checksum error on data transfer"; }
};

// Operations share one request and one reply buffer, so they must not overlap; a typical one calls
// stoppedCheck(), fills the request and checks the reply code. Registers are cached between stops.
class DBG_UNI_BOARD : public DBG_UNICHIP {
public:
    explicit DBG_UNI_BOARD(UNI_CONNECTION *connection);
    ~DBG_UNI_BOARD() override;
    uint16_t getMachine() override { return 17; }
    void loadProgram(ELF &elf) override;
    void setProcessName(const char *name) override;
    const char *getProcessName() override;
    // Asks the connection each time and keeps no flag of its own, so a process left by an earlier
    // session is seen as well.
    int hasProcess() override { return (connection_->getStatus() & 1) ? 1 : 0; }
    void closeProcess() override;
    uint32_t readWord(uint32_t address) override;
    void readDword(uint32_t address, uint32_t &low, uint32_t &high) override;
    void writeWord(uint32_t address, uint32_t value) override;
    void writeDword(uint32_t address, uint32_t low, uint32_t high) override;
    uint32_t *readBlock(uint32_t *buffer, uint32_t address, uint32_t count) override;
    void writeBlock(const uint32_t *buffer, uint32_t address, uint32_t count) override;
    void fillBlock(uint32_t address, uint32_t count, uint32_t value) override;
    int isRunning() override;
    DEBUG_UNIC_EVENT *getEvent() override;
    uint32_t getPC() override;
    void setPC(uint32_t address) override;
    DEBUG_UNIC_EVENT *step() override;
    void stepOver() override;
    void run() override;
    void release() override;
    int stop(int wait) override;
    uint32_t getRegister(int id) override;
    void getRegister64(int id, uint32_t &high, uint32_t &low) override;
    void setRegister(int id, uint32_t value) override;
    void setRegister64(int, uint32_t, uint32_t) override { throw DEBUG_ERROR_UNREALISED(); }
    void setBreakpoint(uint32_t address) override;
    void clearBreakpoint(uint32_t address) override;
    void clearBreakpoints() override;
    int canReadRegister(int id) override;
    int canWriteRegister(int id) override { return canReadRegister(id); }
    int isRegister64(int id) override { return isRegisterId64(id) ? 1 : 0; }
    int isLongInstruction(uint32_t address) override;
    int isCallAtPC() override;
    uint32_t returnAddressOfCall() override;
    int isReturnAtPC() override;
    int isJumpAtPC() override;

protected:
    DEBUG_UNIC_EVENT *stoppedCheck();
    int go();

private:
    // Idle means stopped and ready. Running and SteppingOver last from the start of a run until
    // its stop is handled. Lost follows a missing stop reply and is never left.
    enum State { Idle = 0, Running = 1, SteppingOver = 2, Lost = 3 };
    struct Breakpoint {
        uint32_t address, length;
        Breakpoint *next;
    };
    void request(uint32_t code, std::initializer_list<uint32_t> words = {});
    void exchange(uint32_t expectedReply);
    void eventFromReply();
    void fetchRegisters();
    void receiveStopReply();
    int registerWord(int id) const;
    bool hasBreakpoint(uint32_t address) const;

    // Not owned: the destructor leaves it alone, so it must outlive this object. The board target
    // deletes the chip before the connection for this reason.
    UNI_CONNECTION *connection_;
    uint32_t reply_[kMessageWords] = {};
    uint32_t request_[kMessageWords] = {};
    uint32_t registers_[kMessageWords] = {}; // indexed as the reply words
    // Cleared before a run or step and after register writes, then set again when a reply carries
    // a fresh image.
    int registersValid_ = 0;
    // Replaced at each stop, so callers must not keep the raw pointers they are given across the
    // next run or step.
    std::unique_ptr<DEBUG_UNIC_EVENT> event_;
    // Atomic so that stop() can read it from another thread while run() waits for the reply.
    std::atomic<int> state_{Idle};
    char *processName_ = nullptr;
    // Newest first; mirrors the breakpoints this object has set in the monitor.
    Breakpoint *breakpoints_ = nullptr;
    int breakpointCount_ = 0;
    // Words 1-5 of the monitor's greeting; [4] limits the words per block transfer, with zero for
    // no limit.
    uint32_t greeting_[5] = {};
};

class DBG_UNI05_BOARD : public DBG_UNI_BOARD {
public:
    using DBG_UNI_BOARD::DBG_UNI_BOARD;
    // loadProgram() compares this with the file's e_machine, so this class refuses programs marked
    // 17, which the base class takes.
    uint16_t getMachine() override { return 0xFA32; }
};
