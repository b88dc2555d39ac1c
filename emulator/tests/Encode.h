// Instruction words for the emulator's tests, built from their fields.
#pragma once

#include "isa/InstructionSet.h"

#include <cstdint>

namespace enc {

namespace field = isa::field;
using isa::InstrClass;

// The fixed bits that identify the class. The builders below OR operand fields into them, so a
// field must be put only once per word: two values would merge.
constexpr uint32_t of(InstrClass cls) { return isa::encodingOf(cls).match; }

// Address-unit classes.
constexpr uint32_t skip() { return of(InstrClass::Skip); } // one-word no-operation
constexpr uint32_t skipLong() { return of(InstrClass::SkipLong); }
constexpr uint32_t loadConst(unsigned id) { return of(InstrClass::LoadConst) | field::d6.put(id); }
// Register numbers 0 to 7 are address registers and 16 to 23 general ones: move(2, 19) is ar2 =
// gr3.
constexpr uint32_t move(unsigned target, unsigned source) {
    return of(InstrClass::Move) | field::d6.put(target) | field::r6.put(source);
}
// The digit field picks the address register and the direction bit is set for a store:
// loadStore(4, 3, 18, true) is [ar3] = gr2.
constexpr uint32_t loadStore(unsigned mode, unsigned n, unsigned reg, bool store) {
    return of(InstrClass::LoadStore) | field::mode.put(mode) | field::direction.put(store) |
           field::digit.put(n) | field::r6.put(reg);
}
constexpr uint32_t loadStoreLong(unsigned mode, unsigned n, unsigned reg, bool store) {
    return of(InstrClass::LoadStoreLong) | field::mode2.put(mode) | field::direction.put(store) |
           field::digit.put(n) | field::r6.put(reg);
}
// Builds only the first word; the PSW bits to change follow in the next one.
constexpr uint32_t pswBits(bool set) {
    return of(InstrClass::PswBits) | field::returnKind.put(set);
}
// The modified register m in the first generation's layout (bit 24 its bit 2).
constexpr uint32_t modified(unsigned m) {
    // For m = 5 the high field gets 1 and the low field 5 & 3 = 1. The second put relies on
    // dropping bits above its width.
    return field::modifiedHigh1.put(m >> 2) | field::modifiedLow2.put(m);
}
constexpr uint32_t addrArith(unsigned mode, unsigned n, unsigned m) {
    return of(InstrClass::AddrArith) | field::mode2.put(mode) | field::digit.put(n) | modified(m);
}
constexpr uint32_t addrArithLong(unsigned mode, unsigned n, unsigned m) {
    return of(InstrClass::AddrArithLong) | field::mode2.put(mode) | field::digit.put(n) |
           modified(m);
}
constexpr unsigned kAlways = 7;
// Common to the short and long jumps. The direction bit, which marks a store in loadStore, marks a
// call here.
constexpr uint32_t transfer(InstrClass cls, unsigned mode, unsigned n, unsigned cond, bool call) {
    return of(cls) | field::mode2.put(mode) | field::direction.put(call) | field::digit.put(n) |
           field::condition.put(cond);
}
constexpr uint32_t jump(unsigned mode, unsigned n, unsigned cond = kAlways, bool call = false) {
    return transfer(InstrClass::Jump, mode, n, cond, call);
}
// The caller places the second word, as in jumpLong(2, 0, kAlways, true) followed by 0x200, a call
// to 0x200.
constexpr uint32_t jumpLong(unsigned mode, unsigned n, unsigned cond = kAlways, bool call = false) {
    return transfer(InstrClass::JumpLong, mode, n, cond, call);
}
constexpr uint32_t ret(unsigned cond = kAlways, bool interrupt = false) {
    return of(InstrClass::Return) | field::returnKind.put(interrupt) | field::condition.put(cond);
}

// Scalar parts (bits 15-0): T the target, X bits 5-3, A (or Y) bits 8-6.
constexpr uint32_t arith(unsigned op, unsigned a, unsigned x, unsigned t, bool flags = true) {
    // The field names do not match the roles: A goes to z, X to y and T to x. arith(4, 1, 0, 1) is
    // gr1 = gr1 - 1. With flags false the word is the noflags form, which leaves the PSW flags as
    // they were.
    return field::keepsFlags.put(flags) | field::writesResult.put(1) | field::arithmetic.put(1) |
           field::operation.put(op) | field::z.put(a) | field::y.put(x) | field::x.put(t);
}
constexpr uint32_t logic(unsigned f, unsigned y, unsigned x, unsigned t, bool flags = true) {
    // Shares the operation field with arith; the arithmetic bit, left clear here, tells the two
    // apart.
    return field::keepsFlags.put(flags) | field::writesResult.put(1) | field::operation.put(f) |
           field::z.put(y) | field::y.put(x) | field::x.put(t);
}
constexpr uint32_t shift(unsigned kind, unsigned amount, unsigned x, unsigned t) {
    return field::shiftKind.put(kind) | field::shiftCount.put(amount) | field::y.put(x) |
           field::x.put(t);
}

// Vector instruction fields.
constexpr uint32_t vec(unsigned mode, unsigned n, unsigned count) {
    // Gives the class and common fields only; the constants and the operation builders below carry
    // no class bits and must be ORed onto this.
    return of(InstrClass::Vector) | field::mode.put(mode) | field::digit.put(n) |
           field::repeat.put(count);
}
constexpr uint32_t kData = field::subclass.put(1), kRamLoad = field::ramOperand.mask(),
                   kFtw = field::ftw.mask(), kToMemory = field::direction.mask();
constexpr uint32_t vecOperation(unsigned kind, unsigned x, unsigned y) {
    // Kinds 0 to 3 select sum, mask, logic and arithmetic. X goes to the Q field and Y to the P
    // field.
    return field::vectorKind.put(kind) | field::vectorQ.put(x) | field::vectorP.put(y);
}
constexpr uint32_t vecLogic(unsigned f, unsigned x, unsigned y) {
    return vecOperation(2, x, y) | field::vectorLogic.put(f);
}
constexpr uint32_t vecArith(unsigned code, unsigned x, unsigned y) {
    return vecOperation(3, x, y) | field::vectorArith.put(code);
}
constexpr uint32_t vecMask(unsigned z, unsigned x, unsigned y) {
    // Mask and sum take a third operand in the V field, where logic and arithmetic carry a
    // function code instead.
    return vecOperation(1, x, y) | field::vectorV.put(z);
}
constexpr uint32_t vecSum(unsigned z, unsigned x, unsigned y) {
    return vecOperation(0, x, y) | field::vectorV.put(z);
}
constexpr unsigned kZero = 0, kRam = 1, kAfifo = 2, kDataSrc = 3;

} // namespace enc
