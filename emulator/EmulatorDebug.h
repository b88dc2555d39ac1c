// DBG_UNI_EMULATOR: the chip-debug interface over the first-generation emulator.
//
// It loads ELF executables into the emulator's memory, runs and steps the emulator in the
// calling thread, keeps the breakpoint set and turns emulator faults into bad-instruction
// events. `run` returns only when the program stops; another thread may call `stop`, which only
// raises a flag that the emulator's batch loop reads after every instruction.
#pragma once

#include "emulator/ChipDebug.h"
#include "emulator/Korchip.h"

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

class DBG_UNI_EMULATOR : public DBG_UNICHIP {
public:
    explicit DBG_UNI_EMULATOR(Korchip *chip);
    ~DBG_UNI_EMULATOR() override;

    uint16_t getMachine() override { return 17; }
    void loadProgram(ELF &elf) override;
    void setProcessName(const char *name) override;
    const char *getProcessName() override;
    int hasProcess() override { return process_; }
    void closeProcess() override;
    uint32_t readWord(uint32_t address) override;
    void readDword(uint32_t address, uint32_t &low, uint32_t &high) override;
    void writeWord(uint32_t address, uint32_t value) override;
    void writeDword(uint32_t address, uint32_t low, uint32_t high) override;
    uint32_t *readBlock(uint32_t *buffer, uint32_t address, uint32_t count) override;
    void writeBlock(const uint32_t *buffer, uint32_t address, uint32_t count) override;
    void fillBlock(uint32_t address, uint32_t count, uint32_t value) override;
    int isRunning() override { return runMode_.load() != 0; }
    DEBUG_UNIC_EVENT *getEvent() override;
    uint32_t getPC() override;
    void setPC(uint32_t address) override;
    DEBUG_UNIC_EVENT *step() override;
    void stepOver() override;
    void run() override;
    int stop(int wait) override;
    uint32_t getRegister(int id) override;
    void getRegister64(int id, uint32_t &high, uint32_t &low) override;
    void setRegister(int id, uint32_t value) override;
    void setRegister64(int id, uint32_t high, uint32_t low) override;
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

private:
    virtual void checkStopped(); // 38
    virtual void finishRun();    // 39
    virtual void runLoop();      // 40

    void setEvent(DEBUG_UNIC_EVENT *event);

    Korchip *chip_;
    uint32_t pc_ = 0;
    int32_t process_ = 0;
    std::unique_ptr<char[]> processName_;
    BreakpointSet breakpoints_;
    std::unique_ptr<DEBUG_UNIC_EVENT> event_;
    std::atomic<int32_t> runMode_{0}; // 0 idle, 1 run, 2 step over (temporary), 3 step over
    uint32_t stepOverAddress_ = 0;
    std::atomic<int32_t> stopRequest_{0};
};
