// DBG_UNI_QMDL: the chip-debug interface for the second-generation chip over the simulation
// model's device.
//
// Run, step, step over and breakpoints work as in the first-generation emulator's object; memory
// and registers go to the device (registers by the model's groups), and the model's failures
// become bad-instruction events. The run loop executes the device in the calling thread; `stop`
// from another thread only raises the flag the loop reads after every instruction.
#pragma once

#include "emulator/ChipDebug.h"
#include "emulator/EmulatorDebug.h"
#include "outside/kv2105model/Model.h"

#include <atomic>
#include <memory>

class DBG_UNI_QMDL : public DBG_UNICHIP {
public:
    explicit DBG_UNI_QMDL(MODEL_DEVICE *device);
    ~DBG_UNI_QMDL() override;

    // A fresh device after the model was made again; breakpoints and the process stay.
    void setDevice(MODEL_DEVICE *device);

    uint16_t getMachine() override { return 18; }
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

    // One instruction of the device: null after success (a warning counts as one), else the
    // bad-instruction event at `at`.
    DEBUG_UNIC_EVENT *execute(uint32_t at);

    uint32_t pc_ = 0;
    int32_t process_ = 0;
    std::unique_ptr<char[]> processName_;
    BreakpointSet breakpoints_;
    std::unique_ptr<DEBUG_UNIC_EVENT> event_;
    std::atomic<int32_t> runMode_{0}; // 0 idle, 1 run, 2 step over (temporary), 3 step over
    uint32_t stepOverAddress_ = 0;
    std::atomic<int32_t> stopRequest_{0};
    MODEL_DEVICE *device_;
    std::unique_ptr<char[]> eventText_; // the text the bad-instruction event points at
};
