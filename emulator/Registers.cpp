// The table of register cells.
#include "emulator/Registers.h"

using Table = std::array<TRegister, static_cast<size_t>(Reg::Count)>;

namespace {

// Fills three neighbouring cells, so it relies on Reg listing each 64-bit register directly before
// its high and low half. A half names its one word in both hi and lo, because a one-value store
// writes through hi while reads and pair stores use lo. For GAR0 (index 3) the words are 2 and 10,
// GR0 (index 4) gets 2 twice and AR0 (index 5) gets 10 twice.
constexpr void pair(Table &t, Reg whole, const char *name, const char *highName,
                    const char *lowName, uint8_t hi, uint8_t lo, bool sb = false) {
    auto at = static_cast<size_t>(whole);
    t[at] = {name, 2, hi, lo, false, sb};
    t[at + 1] = {highName, 1, hi, hi, true, sb};
    t[at + 2] = {lowName, 1, lo, lo, false, sb};
}

constexpr Table makeTable() {
    Table t{};
    pair(t, Reg::PSWPC, "PSWPC", "PSW", "PC", RW_PSW, RW_PC);
    constexpr const char *gar[] = {"GAR0", "GAR1", "GAR2", "GAR3", "GAR4", "GAR5", "GAR6", "GAR7"};
    constexpr const char *gr[] = {"GR0", "GR1", "GR2", "GR3", "GR4", "GR5", "GR6", "GR7"};
    constexpr const char *ar[] = {"AR0", "AR1", "AR2", "AR3", "AR4", "AR5", "AR6", "AR7"};
    for (unsigned n = 0; n < 8; ++n)
        pair(t, garOf(n), gar[n], gr[n], ar[n], uint8_t(RW_GR0 + n), uint8_t(RW_AR0 + n));
    pair(t, Reg::T, "T", "T1", "T0", RW_T1, RW_T0);
    pair(t, Reg::GLMICR, "GLMICR", "GMICR", "LMICR", RW_GMICR, RW_LMICR);
    pair(t, Reg::OCCA0, "OCCA0", "OCC0", "OCA0", RW_OCC0, RW_OCA0);
    pair(t, Reg::OCCA1, "OCCA1", "OCC1", "OCA1", RW_OCC1, RW_OCA1);
    pair(t, Reg::ICCA0, "ICCA0", "ICC0", "ICA0", RW_ICC0, RW_ICA0);
    pair(t, Reg::ICCA1, "ICCA1", "ICC1", "ICA1", RW_ICC1, RW_ICA1);
    pair(t, Reg::DOR0, "DOR0", "DORH0", "DORL0", RW_DORH0, RW_DORL0);
    pair(t, Reg::DOR1, "DOR1", "DORH1", "DORL1", RW_DORH1, RW_DORL1);
    pair(t, Reg::DIR0, "DIR0", "DIRH0", "DIRL0", RW_DIRH0, RW_DIRL0);
    pair(t, Reg::DIR1, "DIR1", "DIRH1", "DIRL1", RW_DIRH1, RW_DIRL1);
    pair(t, Reg::F0CR, "F0CR", "F0CRH", "F0CRL", RW_F0CRH, RW_F0CRL);
    pair(t, Reg::F1CR, "F1CR", "F1CRH", "F1CRL", RW_F1CRH, RW_F1CRL);
    pair(t, Reg::VR, "VR", "VRH", "VRL", RW_VRH, RW_VRL);
    pair(t, Reg::NB1, "NB1", "NB1H", "NB1L", RW_NB1H, RW_NB1L);
    pair(t, Reg::NB2, "NB2", "NB2H", "NB2L", RW_NB2H, RW_NB2L);
    // The sb flag goes to the whole and to both halves, so a store through any of the three cells
    // keeps the even-numbered bits.
    pair(t, Reg::SB, "SB", "SB0", "SB1", RW_SB0, RW_SB1, true);
    pair(t, Reg::reserved64, "reserved64", "reservedH", "reservedL", RW_RESH, RW_RESL);
    // This register has no halves. Calling pair() here would overwrite the two cells that follow
    // it in Reg.
    t[static_cast<size_t>(Reg::INTR)] = {"INTR", 1, RW_INTR, RW_INTR, false, false};
    // These cells repeat the names of the first three but cover other words, so a name alone does
    // not identify a cell.
    pair(t, Reg::NextPSWPC, "PSWPC", "PSW", "PC", RW_NPSW, RW_NPC);
    return t;
}

} // namespace

const Table kRegisterCells = makeTable();
