// DBG_UNI_EMULATOR: the chip-debug interface over the first-generation emulator.
//
// The shared core runs, steps and keeps the breakpoints; this object reaches the emulator's
// memory and register cells and turns emulator faults into bad-instruction events. A run goes
// through the emulator's batch loop, which reads the breakpoint byte map and the stop-request
// flag after every instruction and returns only when one of them may have been met.
#pragma once

#include "emulator/ChipDebugCore.h"
#include "emulator/Korchip.h"

#include <cstdint>

class DBG_UNI_EMULATOR : public DBG_UNI_CORE {
public:
    explicit DBG_UNI_EMULATOR(Korchip *chip);
    ~DBG_UNI_EMULATOR() override;

    uint16_t getMachine() override { return 17; }
    uint32_t readWord(uint32_t address) override;
    void readDword(uint32_t address, uint32_t &low, uint32_t &high) override;
    void writeWord(uint32_t address, uint32_t value) override;
    void writeDword(uint32_t address, uint32_t low, uint32_t high) override;
    uint32_t *readBlock(uint32_t *buffer, uint32_t address, uint32_t count) override;
    void writeBlock(const uint32_t *buffer, uint32_t address, uint32_t count) override;
    void fillBlock(uint32_t address, uint32_t count, uint32_t value) override;
    uint32_t getRegister(int id) override;
    void getRegister64(int id, uint32_t &high, uint32_t &low) override;
    void setRegister(int id, uint32_t value) override;
    void setRegister64(int id, uint32_t high, uint32_t low) override;

private:
    uint32_t enginePC(bool) override { return chip_->getPC(); }
    void setEnginePC(uint32_t address) override { chip_->setPC(address); }
    DEBUG_UNIC_EVENT *execute(uint32_t at) override;
    DEBUG_UNIC_EVENT *runOn() override;
    bool fitsSegment(uint32_t address, uint32_t words) override {
        return chip_->fits(address, words);
    }

    Korchip *chip_;
};
