// Register names of both chip generations.
//
// A 6-bit register index names a register; the name depends on the generation and on whether
// the instruction reads the register or writes it (some indexes name a different register, or
// a set / reset action, when written). Slots that name no register read "<reserved>".

#include "debugger/decoder/Decoder.h"
#include "debugger/decoder/DecoderState.h"

namespace mnemonic {

namespace {

// Turns a register index from an instruction word into its printed name, using four tables of 64
// names: one for reading and one for writing in each chip generation. DecodeRegister picks the
// table by the generation flag and the direction, and the position in a table is the index itself,
// so moving or dropping an entry renames all registers after it. Unused slots hold this shared
// text instead of null, so a caller can print the result without a check.
constexpr const char *R = "<reserved>";

// First generation, register read.
constexpr const char *regSrc2103[64] = {
    "ar0",       "ar1",       "ar2",       "ar3",       "ar4",     "ar5",     "ar6",     "ar7",
    "oca0",      "ica0",      "oca1",      "ica1",      "t0",      "lmicr",   "gmicr",   "rx",
    "gr0",       "gr1",       "gr2",       "gr3",       "gr4",     "gr5",     "gr6",     "gr7",
    "occ0",      "icc0",      "occ1",      "icc1",      "t1",      R,         "intr",    "pswr",
    "gr0,ar0",   "gr1,ar1",   "gr2,ar2",   "gr3,ar3",   "gr4,ar4", "gr5,ar5", "gr6,ar6", "gr7,ar7",
    "occ0,oca0", "icc0,ica0", "occ1,oca1", "icc1,ica1", "t1,t0",   "dir0",    "dir1",    "pswr,rx",
    R,           R,           R,           R,           R,         R,         R,         R,
    R,           R,           R,           R,           R,         R,         R,         R,
};

// First generation, register written.
constexpr const char *regDst2103[64] = {
    "ar0",       "ar1",        "ar2",     "ar3",     "ar4",     "ar5",       "ar6",
    "ar7",       "oca0",       "ica0",    "oca1",    "ica1",    "t0",        "lmicr",
    "gmicr",     "pc",         "gr0",     "gr1",     "gr2",     "gr3",       "gr4",
    "gr5",       "gr6",        "gr7",     "occ0",    "icc0",    "occ1",      "icc1",
    "t1",        "pswr reset", R,         "pswr",    "gr0,ar0", "gr1,ar1",   "gr2,ar2",
    "gr3,ar3",   "gr4,ar4",    "gr5,ar5", "gr6,ar6", "gr7,ar7", "occ0,oca0", "icc0,ica0",
    "occ1,oca1", "icc1,ica1",  "t1,t0",   "dor0",    "dor1",    "pswr,pc",   "nb1l",
    "sbl",       "f1crl",      "f2crl",   "nb1h",    "sbh",     "f1crh",     "f2crh",
    "nb1",       "sb",         "f1cr",    "f2cr",    "vr",      "pswr set",  "vrl",
    "vrh",
};

// Second generation, register read.
constexpr const char *regSrc2105[64] = {
    "gr0,ar0", "gr1,ar1", "gr2,ar2", "gr3,ar3", "gr4,ar4", "gr5,ar5", "gr6,ar6", "gr7,ar7",
    R,         R,         R,         R,         R,         R,         R,         "pswr,pc",
    "ar0",     "ar1",     "ar2",     "ar3",     "ar4",     "ar5",     "ar6",     "ar7",
    "gr0",     "gr1",     "gr2",     "gr3",     "gr4",     "gr5",     "gr6",     "gr7",
    R,         R,         R,         R,         R,         "pcr",     "intr",    "pc",
    R,         R,         R,         R,         R,         R,         R,         "pswr",
    "pr0",     "pr1",     "pr2",     "pr3",     "pr4",     "pr5",     "pr6",     "pr7",
    "pr8",     "pr9",     "pr10",    "pr11",    "pr12",    "pr13",    "pr14",    "pr15",
};

// Second generation, register written.
constexpr const char *regDst2105[64] = {
    "gr0,ar0", "gr1,ar1", "gr2,ar2", "gr3,ar3", "gr4,ar4", "gr5,ar5",  "gr6,ar6",    "gr7,ar7",
    "nb",      "sb",      "f1cr",    "f2cr",    "vr",      "pcr set",  "pcr reset",  "pswr,pc",
    "ar0",     "ar1",     "ar2",     "ar3",     "ar4",     "ar5",      "ar6",        "ar7",
    "gr0",     "gr1",     "gr2",     "gr3",     "gr4",     "gr5",      "gr6",        "gr7",
    "nbl",     "sbl",     "f1crl",   "f2crl",   "vrl",     "pcr",      "intr reset", "pc",
    "nbh",     "sbh",     "f1crh",   "f2crh",   "vrh",     "pswr set", "pswr reset", "pswr",
    "pr0",     "pr1",     "pr2",     "pr3",     "pr4",     "pr5",      "pr6",        "pr7",
    "pr8",     "pr9",     "pr10",    "pr11",    "pr12",    "pr13",     "pr14",       "pr15",
};

} // namespace

// A nonzero source means the register is read, zero that it is written. The result points to
// constant text that lives as long as the program, so the caller must not free or change it.
const char *DecodeRegister(int index, int source) {
    // The low 6 bits keep the access inside the tables whatever the caller passes: 79 becomes 15
    // and -1 becomes 63.
    const unsigned slot = static_cast<unsigned>(index) & 63;
    // The generation flag is shared decoder state and must be set before names are asked for,
    // since the same index differs between the chips: 16 is ar0 here but gr0 in the first
    // generation. Direction matters too: 38 reads as "intr" and writes as "intr reset".
    if (kv2105)
        return source ? regSrc2105[slot] : regDst2105[slot];
    // In the first generation index 15 is rx when read and pc when written, and 61 is reserved for
    // reading but sets pswr when written.
    return source ? regSrc2103[slot] : regDst2103[slot];
}

} // namespace mnemonic
