// DBG_UNI_CORE: what the chip-debug objects over an instruction-level engine share.
//
// The first-generation emulator's object and the second-generation model's object run, step and
// step over the same way: a process with a name, a breakpoint set, a run mode, a stop-request
// flag and the event of the last action, over an engine that executes one instruction at a time
// in the calling thread. This core holds all of that and the loading of executables; each object
// adds only the access to its engine (memory, registers, the program counter, one instruction,
// the fit test of a segment). `stop` from another thread only raises the flag that the run loop
// reads after every instruction.
#pragma once

#include "emulator/ChipDebug.h"

#include <atomic>
#include <cstdint>
#include <memory>

// A hash set of breakpoint addresses: a fixed number of buckets (address mod the count), each a
// growable array searched linearly. The run loop asks it after every instruction, so a map of
// one byte per value of the low 16 bits of the address answers first: a zero byte means no
// breakpoint. The emulator's batch loop reads that map itself and returns only when a byte is
// set.
class BreakpointSet {
public:
    static constexpr uint32_t kBuckets = 239;
    static constexpr uint32_t kFirstCapacity = 119;

    BreakpointSet() = default;
    BreakpointSet(const BreakpointSet &) = delete;
    BreakpointSet &operator=(const BreakpointSet &) = delete;

    bool contains(uint32_t address) const {
        if (!filter_[address & 0xFFFF])
            return false;
        const Bucket &b = buckets_[address % kBuckets];
        for (uint32_t i = 0; i < b.count; ++i)
            if (b.entries[i] == address)
                return true;
        return false;
    }
    void insert(uint32_t address);
    bool remove(uint32_t address);
    void clear();
    uint32_t size() const { return total_; }
    const uint8_t *filter() const { return filter_.get(); }
    uint32_t capacityOfBucket(uint32_t index) const { return buckets_[index].capacity; }

private:
    struct Bucket {
        std::unique_ptr<uint32_t[]> entries;
        uint32_t count = 0;
        uint32_t capacity = 0;
    };
    Bucket buckets_[kBuckets];
    uint32_t total_ = 0;
    std::unique_ptr<uint8_t[]> filter_ = std::make_unique<uint8_t[]>(0x10000);
};

class DBG_UNI_CORE : public DBG_UNICHIP {
public:
    ~DBG_UNI_CORE() override;

    void loadProgram(ELF &elf) override;
    void setProcessName(const char *name) override;
    const char *getProcessName() override;
    int hasProcess() override { return process_; }
    void closeProcess() override;
    int isRunning() override { return runMode_.load() != 0; }
    DEBUG_UNIC_EVENT *getEvent() override;
    uint32_t getPC() override;
    void setPC(uint32_t address) override;
    DEBUG_UNIC_EVENT *step() override;
    void stepOver() override;
    void run() override;
    int stop(int wait) override;
    void setBreakpoint(uint32_t address) override;
    void clearBreakpoint(uint32_t address) override;
    void clearBreakpoints() override;
    int canReadRegister(int) override { return 1; }
    int canWriteRegister(int) override { return 1; }
    int isRegister64(int id) override { return isRegisterId64(id); }
    int isLongInstruction(uint32_t address) override;
    int isCallAtPC() override;
    uint32_t returnAddressOfCall() override;
    int isReturnAtPC() override;
    int isJumpAtPC() override;

protected:
    // `headerMachine` presets the ELF header that loading reads.
    explicit DBG_UNI_CORE(uint16_t headerMachine) : headerMachine_(headerMachine) {}

    // The three operations after the interface's own, in this order. `checkStopped` throws
    // without a process or during an action, reads the program counter and ends a finished run.
    virtual void checkStopped(); // 38
    virtual void finishRun();    // 39
    virtual void runLoop();      // 40

    // The engine's program counter; `stopped` is set when the object checks that it is stopped.
    virtual uint32_t enginePC(bool stopped) = 0;
    // Sets the engine's program counter, dropping a pending jump.
    virtual void setEnginePC(uint32_t address) = 0;
    // Executes one instruction: null after success, else a new bad-instruction event at `at`.
    virtual DEBUG_UNIC_EVENT *execute(uint32_t at) = 0;
    // Executes instructions while none can have reached a breakpoint or a stop request, at
    // least one, and leaves `pc_` after the last that completed: null, or the event of a fault.
    // One instruction unless the engine runs batches.
    virtual DEBUG_UNIC_EVENT *runOn();
    // Whether `words` words from `address` lie in the engine's memory.
    virtual bool fitsSegment(uint32_t address, uint32_t words) = 0;

    const BreakpointSet &breakpoints() const { return breakpoints_; }
    const std::atomic<int32_t> &stopRequest() const { return stopRequest_; }

    uint32_t pc_ = 0; // program counter as last read from the engine

private:
    const uint16_t headerMachine_;
    int32_t process_ = 0;
    std::unique_ptr<char[]> processName_;
    BreakpointSet breakpoints_;
    std::unique_ptr<DEBUG_UNIC_EVENT> event_;
    std::atomic<int32_t> runMode_{0}; // 0 idle, 1 run, 2 step over (temporary), 3 step over
    uint32_t stepOverAddress_ = 0;
    std::atomic<int32_t> stopRequest_{0};
};
