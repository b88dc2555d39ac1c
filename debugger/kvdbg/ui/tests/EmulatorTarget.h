// The first-generation emulator as a debug target for the window logic's tests: the chip
// interface is made by createInterface and goes with destroyInterface, and its step-over can be
// made to fail.
#pragma once

#include "debugger/targets/TargetInterface.h"
#include "emulator/EmulatorDebug.h"

#include <functional>
#include <memory>
#include <vector>

namespace kvdbgtest {

struct TestLibrary : DBG_UI_TARGET_LIBRARY {
    TestLibrary() : DBG_UI_TARGET_LIBRARY("test library %s") {}
    unsigned getCount() override { return 0; }
    DBG_UI_TARGET *getTarget(unsigned) override { return nullptr; }
};

// A chip whose operations can be made to fail, and that can pass for another machine.
struct FaultyChip : DBG_UNI_EMULATOR {
    using DBG_UNI_EMULATOR::DBG_UNI_EMULATOR;
    uint16_t getMachine() override { return machine; }
    void stepOver() override {
        if (fault)
            fault();
        DBG_UNI_EMULATOR::stepOver();
    }
    void setBreakpoint(uint32_t address) override {
        if (refuseBreakpoints)
            throw DEBUG_ERROR_UNIC_MEMORY();
        chipBreakpoints.push_back(address);
        DBG_UNI_EMULATOR::setBreakpoint(address);
    }
    std::function<void()> fault;
    std::vector<uint32_t> chipBreakpoints; // every address the chip was told to stop at
    bool refuseBreakpoints = false;
    uint16_t machine = 17; // as another target would report it
};

// The emulator as a target: the chip interface is made by createInterface and goes with
// destroyInterface.
struct EmulatorTarget : DBG_UI_TARGET {
    explicit EmulatorTarget(TestLibrary &library) : DBG_UI_TARGET("test emulator", library) {}
    ~EmulatorTarget() override { destroyInterface(); }
    int createInterface() override {
        korchip = std::make_unique<Korchip>(64000, Korchip::kInterrupts, KorchipWarning{});
        faulty = new FaultyChip(korchip.get());
        chip = faulty;
        return 1;
    }
    int destroyInterface() override {
        delete chip;
        chip = nullptr;
        faulty = nullptr;
        korchip.reset();
        return 1;
    }
    int resetInterface() override {
        destroyInterface();
        return createInterface();
    }
    int readSettings(w32::HKEY) override { return 1; }
    int writeSettings(w32::HKEY) override { return 1; }
    int changeSettings() override { return 1; }
    void createSpecPages(CTargetSpecPage **&pages, unsigned &count) override {
        pages = nullptr;
        count = 0;
    }
    std::unique_ptr<Korchip> korchip;
    FaultyChip *faulty = nullptr;
};

} // namespace kvdbgtest
