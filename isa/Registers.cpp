// Register names of both chip generations, read from the register tables of the instruction set.
//
// A 6-bit register index names a register; the name depends on the generation and on whether
// the instruction reads the register or writes it.

#include "isa/Decoder.h"
#include "isa/DecoderState.h"

namespace mnemonic {

namespace {

constexpr const char *regSrc2103[64] = {
#define REGISTER_2103(index, readName, writeName, readCell, writeCell) readName,
#include "isa/Registers.def"
};
constexpr const char *regDst2103[64] = {
#define REGISTER_2103(index, readName, writeName, readCell, writeCell) writeName,
#include "isa/Registers.def"
};
constexpr const char *regSrc2105[64] = {
#define REGISTER_2105(index, readName, writeName) readName,
#include "isa/Registers.def"
};
constexpr const char *regDst2105[64] = {
#define REGISTER_2105(index, readName, writeName) writeName,
#include "isa/Registers.def"
};

} // namespace

const char *DecodeRegister(int index, int source) {
    const unsigned slot = static_cast<unsigned>(index) & 63;
    if (kv2105)
        return source ? regSrc2105[slot] : regDst2105[slot];
    return source ? regSrc2103[slot] : regDst2103[slot];
}

} // namespace mnemonic
