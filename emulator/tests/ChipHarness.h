// A Korchip with a program placed in local memory, for the emulator's tests.
#pragma once

#include "emulator/Korchip.h"
#include "emulator/tests/Encode.h"

#include <initializer_list>
#include <string>
#include <vector>

// Steps until a fault or `steps` instructions; the fault text, or "".
inline std::string runSteps(Korchip &chip, unsigned steps) {
    try {
        while (steps--)
            chip.stepInstruction();
    } catch (const XBASE &e) {
        return e.what();
    } catch (const char *text) {
        return text;
    }
    return "";
}

struct ChipHarness {
    explicit ChipHarness(uint32_t options = Korchip::kInterrupts, KorchipWarning warning = {})
        : chip(64000, options, std::move(warning)) {
        chip.setPC(0);
        reg(Reg::AR7) = 0x8000; // a stack at an even address
    }

    void put(uint32_t address, std::initializer_list<uint32_t> words) {
        for (uint32_t w : words)
            chip.writeWord(address++, w);
    }
    void steps(unsigned n) {
        while (n--)
            chip.stepInstruction();
    }
    uint32_t &reg(Reg r) { return chip.registers().word[registerCell(r).lo]; }
    uint32_t get(Reg r) const { return chip.registers().get(r); }

    // Runs one instruction and gives the text of the fault it raised ("" when none).
    std::string fault() { return runSteps(chip, 1); }

    Korchip chip;
};

// A program that faults: `text` is the fault of the instruction run after `stepsBefore` steps.
struct FaultCase {
    const char *name;
    std::vector<uint32_t> program;
    unsigned stepsBefore;
    std::string text;
};
