// The emulator's register file.
//
// Every register lives in one array of 32-bit words; a register cell (`TRegister`) names the
// word or the two words it covers. A 64-bit register is a pair of halves (high, low) that are
// themselves cells, so `GR3` and `AR3` are the two halves of `GAR3`. The cells are descriptors
// rather than objects with virtual operations, so that a register access in the instruction loop
// is an index into a table. The two halves of `SB` keep their even-numbered bits on every store;
// only the weights-to-work operation of the vector unit writes them (it bypasses the cells).
#pragma once

#include "emulator/KorchipErrors.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Word slots of the register file.
enum RegWord : uint8_t {
    RW_PSW,
    RW_PC,
    RW_GR0,
    RW_AR0 = RW_GR0 + 8,
    RW_T1 = RW_AR0 + 8,
    RW_T0,
    RW_GMICR,
    RW_LMICR,
    RW_OCC0,
    RW_OCA0,
    RW_OCC1,
    RW_OCA1,
    RW_ICC0,
    RW_ICA0,
    RW_ICC1,
    RW_ICA1,
    RW_DORH0,
    RW_DORL0,
    RW_DORH1,
    RW_DORL1,
    RW_DIRH0,
    RW_DIRL0,
    RW_DIRH1,
    RW_DIRL1,
    RW_F0CRH,
    RW_F0CRL,
    RW_F1CRH,
    RW_F1CRL,
    RW_VRH,
    RW_VRL,
    RW_NB1H,
    RW_NB1L,
    RW_NB2H,
    RW_NB2L,
    RW_SB0, // high half of SB
    RW_SB1, // low half of SB
    RW_RESH,
    RW_RESL,
    RW_INTR,
    RW_NPSW, // the next-state PSWPC of the instruction in progress
    RW_NPC,
    RW_COUNT
};

// Named register cells. A 64-bit register is followed by its high and its low half.
enum class Reg : uint8_t {
    PSWPC,
    PSW,
    PC,
    GAR0,
    GR0,
    AR0,
    GAR1,
    GR1,
    AR1,
    GAR2,
    GR2,
    AR2,
    GAR3,
    GR3,
    AR3,
    GAR4,
    GR4,
    AR4,
    GAR5,
    GR5,
    AR5,
    GAR6,
    GR6,
    AR6,
    GAR7,
    GR7,
    AR7,
    T,
    T1,
    T0,
    GLMICR,
    GMICR,
    LMICR,
    OCCA0,
    OCC0,
    OCA0,
    OCCA1,
    OCC1,
    OCA1,
    ICCA0,
    ICC0,
    ICA0,
    ICCA1,
    ICC1,
    ICA1,
    DOR0,
    DORH0,
    DORL0,
    DOR1,
    DORH1,
    DORL1,
    DIR0,
    DIRH0,
    DIRL0,
    DIR1,
    DIRH1,
    DIRL1,
    F0CR,
    F0CRH,
    F0CRL,
    F1CR,
    F1CRH,
    F1CRL,
    VR,
    VRH,
    VRL,
    NB1,
    NB1H,
    NB1L,
    NB2,
    NB2H,
    NB2L,
    SB,
    SB0,
    SB1,
    reserved64,
    reservedH,
    reservedL,
    INTR,
    NextPSWPC,
    NextPSW,
    NextPC,
    Count,
    None = 0xFF
};

inline constexpr Reg garOf(unsigned n) {
    return static_cast<Reg>(static_cast<unsigned>(Reg::GAR0) + 3 * n);
}
inline constexpr Reg grOf(unsigned n) {
    return static_cast<Reg>(static_cast<unsigned>(Reg::GR0) + 3 * n);
}
inline constexpr Reg arOf(unsigned n) {
    return static_cast<Reg>(static_cast<unsigned>(Reg::AR0) + 3 * n);
}

struct TRegister {
    const char *name;
    uint8_t width; // words: 1 or 2
    uint8_t hi;    // word slot of the high half (the only slot of a 32-bit cell)
    uint8_t lo;    // word slot of the low half (the only slot of a 32-bit cell)
    bool high;     // a 32-bit cell that is the high half of a 64-bit register
    bool sb;       // a cell of SB: stores keep the even-numbered bits
};

extern const std::array<TRegister, static_cast<size_t>(Reg::Count)> kRegisterCells;

inline const TRegister &registerCell(Reg reg) { return kRegisterCells[static_cast<size_t>(reg)]; }

class RegisterFile {
public:
    static constexpr uint32_t kSbKept = 0x55555555u;

    uint32_t word[RW_COUNT] = {};

    static uint32_t read32(const TRegister &cell, const uint32_t *word) {
        if (cell.width == 2)
            throw XILLEGAL_ACTION("illegal use of `T64bRegister::operator T32b() const'");
        return word[cell.lo];
    }
    uint32_t read32(const TRegister &cell) const { return read32(cell, word); }
    uint64_t read64(const TRegister &cell) const {
        return (uint64_t(word[cell.hi]) << 32) | word[cell.lo];
    }
    uint32_t get(Reg reg) const { return read32(registerCell(reg)); }
    uint64_t get64(Reg reg) const { return read64(registerCell(reg)); }

    // One 32-bit value: into a 32-bit cell, or into both halves of a 64-bit one.
    void store(const TRegister &cell, uint32_t value) {
        put(cell.hi, value, cell.sb);
        if (cell.width == 2)
            put(cell.lo, value, cell.sb);
    }
    // A pair: each half of a 64-bit cell; a 32-bit cell takes the word of its own half.
    void store(const TRegister &cell, uint32_t high, uint32_t low) {
        if (cell.width == 2) {
            put(cell.hi, high, cell.sb);
            put(cell.lo, low, cell.sb);
        } else {
            put(cell.lo, cell.high ? high : low, cell.sb);
        }
    }
    void set(Reg reg, uint32_t value) { store(registerCell(reg), value); }
    void set64(Reg reg, uint64_t value) {
        store(registerCell(reg), uint32_t(value >> 32), uint32_t(value));
    }

    // The register move: a 32-bit source as one value, a 64-bit source as a pair.
    void move(const TRegister &target, const TRegister &source) {
        if (source.width == 1)
            store(target, word[source.lo]);
        else if (source.width == 2)
            store(target, word[source.hi], word[source.lo]);
        else
            throw kRegisterStoreText;
    }

private:
    void put(uint8_t slot, uint32_t value, bool sb) {
        word[slot] = sb ? (word[slot] & kSbKept) | (value & ~kSbKept) : value;
    }
};
