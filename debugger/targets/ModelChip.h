// DBG_UNI_QMDL: the chip-debug interface for the second-generation chip over the simulation
// model's device.
//
// The shared core runs, steps, steps over and keeps the breakpoints, as for the first-generation
// emulator; this object sends memory and registers to the device (registers by the model's
// groups) and turns the model's failures into bad-instruction events. Unlike the emulator's
// object, a failed insertion of a breakpoint is a duplicate-breakpoint error.
#pragma once

#include "emulator/ChipDebugCore.h"
#include "outside/kv2105model/Model.h"

#include <memory>

class DBG_UNI_QMDL : public DBG_UNI_CORE {
public:
    explicit DBG_UNI_QMDL(MODEL_DEVICE *device);
    ~DBG_UNI_QMDL() override;

    // A fresh device after the model was made again; breakpoints and the process stay.
    void setDevice(MODEL_DEVICE *device);

    uint16_t getMachine() override { return 18; }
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
    void setBreakpoint(uint32_t address) override;

private:
    uint32_t enginePC(bool stopped) override { return device_->getPC(stopped ? 1 : 0); }
    void setEnginePC(uint32_t address) override { device_->setPC(address); }
    // A warning counts as success.
    DEBUG_UNIC_EVENT *execute(uint32_t at) override;
    bool fitsSegment(uint32_t address, uint32_t words) override {
        return device_->fits(address, words * 4, 0) != 0;
    }

    MODEL_DEVICE *device_;
    std::unique_ptr<char[]> eventText_; // the text the bad-instruction event points at
};
