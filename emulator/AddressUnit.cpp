// The address-unit instructions: loads and stores, register moves, constants, PSW bits,
// address arithmetic, jumps, calls and returns.
//
// Fields: n (bits 24-22) selects the pair ARn and GRn, r (bits 21-16) the data register, bit 25
// a store (register to memory) or a call. A 64-bit register moves as a pair at an even address.
#include "emulator/Korchip.h"

namespace {

namespace field = isa::field;

} // namespace

// The register a load or store moves; a store names a register it may read, a load one it
// may write.
inline const TRegister &Korchip::transferCell(unsigned r, bool store) {
    if (store && r > 47)
        throw XINVALID_SOURCE_REGISTER();
    if (!store && r == 30)
        throw XINVALID_TARGET_REGISTER();
    return store ? readField(r) : writeField(r);
}

// Moves `cell` to or from memory at `address`, a 64-bit register as a pair; ARn takes `after`
// when `update`, after a store's write and before a load's read.
inline void Korchip::transfer(const TRegister &cell, bool store, unsigned n, uint32_t address,
                              uint32_t after, bool update) {
    if (store) {
        if (cell.width == 2) {
            uint64_t value = regs_.read64(cell);
            writePair(address, uint32_t(value >> 32), uint32_t(value));
        } else {
            writeWord(address, regs_.read32(cell));
        }
        if (update)
            ar(n) = after;
    } else {
        if (update)
            ar(n) = after;
        if (cell.width == 2) {
            uint64_t value = readPair(address);
            regs_.store(cell, uint32_t(value >> 32), uint32_t(value));
        } else {
            regs_.store(cell, readWord(address));
        }
        loadMark_ = true;
    }
}

// One-word load or store through an address register; the mode is bits 28-26.
void Korchip::execLoadStore(uint32_t w, uint32_t) {
    const unsigned n = field::digit.of(w), r = field::r6.of(w), mode = field::mode.of(w);
    const bool store = field::direction.of(w);
    const TRegister &cell = transferCell(r, store);
    ShortAddress at;
    if (!shortAddress(mode, n, cell.width, at)) {
        regs_.word[RW_PC] += 1;
        return;
    }
    transfer(cell, store, n, at.address, at.after, at.update);
    regs_.word[RW_PC] += 1;
}

// Load or store with the constant word c; the mode is bits 27-26.
void Korchip::execLoadStoreLong(uint32_t w, uint32_t c) {
    const unsigned n = field::digit.of(w), r = field::r6.of(w), mode = field::mode2.of(w);
    const bool store = field::direction.of(w);
    const TRegister &cell = transferCell(r, store);
    const uint32_t pc = regs_.word[RW_PC];
    uint32_t address, after = ar(n);
    bool update = true;
    switch (mode) {
    case 0:
        address = c;
        update = false;
        break;
    case 1:
        address = after = ar(n) + c;
        break;
    case 2:
        address = after = c;
        break;
    default:
        if (options_ & kKV2104) {
            address = ar(n) + c;
            update = false;
        } else {
            address = after = pc + c;
        }
        break;
    }
    transfer(cell, store, n, address, after, update);
    regs_.word[RW_PC] += 2;
}

void Korchip::execMove(uint32_t w, uint32_t) {
    const unsigned source = field::r6.of(w), target = field::d6.of(w);
    if (source > 47)
        throw XINVALID_SOURCE_REGISTER();
    const TRegister &from = readField(source);
    const TRegister &to = writeField(target);
    regs_.move(to, from);
    recomputeBoundaries();
    regs_.word[RW_PC] += 1;
}

void Korchip::execLoadConst(uint32_t w, uint32_t c) {
    regs_.store(writeField(field::d6.of(w)), c);
    recomputeBoundaries();
    regs_.word[RW_PC] += 2;
}

void Korchip::execPswBits(uint32_t w, uint32_t m) {
    uint32_t *r = regs_.word;
    r[RW_NPSW] = field::returnKind.of(w) ? r[RW_PSW] | m : r[RW_PSW] & ~m;
    r[RW_PC] += 2;
}

namespace {

// The address register that an address-arithmetic instruction modifies.
unsigned modifiedRegister(uint32_t w, bool kv2104) {
    return kv2104 ? field::modified3.of(w)
                  : field::modifiedHigh1.of(w) << 2 | field::modifiedLow2.of(w);
}

} // namespace

// ARm takes ARn, ARn plus the operand, the operand or PC plus the operand; the operand is GRn
// in the one-word form and the constant word in the two-word form.
inline void Korchip::addressArith(uint32_t w, uint32_t operand, unsigned words) {
    const unsigned n = field::digit.of(w), m = modifiedRegister(w, options_ & kKV2104);
    if ((options_ & kSiliconBugCheck) && warning_ && previousLoadMark_)
        warning_(regs_.word[RW_PC], " possible silicon bug 4 - (commands 3.1, 3.2)");
    switch (field::mode2.of(w)) {
    case 0:
        ar(m) = ar(n);
        break;
    case 1:
        ar(m) = operand + ar(n);
        break;
    case 2:
        ar(m) = operand;
        break;
    default:
        ar(m) = regs_.word[RW_PC] + operand;
        break;
    }
    regs_.word[RW_PC] += words;
}

void Korchip::execAddrArith(uint32_t w, uint32_t) { addressArith(w, gr(field::digit.of(w)), 1); }

void Korchip::execAddrArithLong(uint32_t w, uint32_t c) { addressArith(w, c, 2); }

void Korchip::execSkip(uint32_t, uint32_t) { regs_.word[RW_PC] += 1; }
void Korchip::execSkipLong(uint32_t, uint32_t) { regs_.word[RW_PC] += 2; }

void Korchip::startJump(uint32_t w, uint32_t w2, bool isLong) {
    if (jumpState_ != 0)
        throw XILLEGAL_INSTRUCTION("can't jump while previos jump incomplete");
    uint32_t *r = regs_.word;
    const uint32_t j = r[RW_PC], pair = j & ~1u;
    const unsigned n = field::digit.of(w);
    jumpState_ = isLong ? 2 : 1;
    jumpAddress_ = j;
    uint32_t target = pair + 4;
    if (condition(field::condition.of(w))) {
        if (field::direction.of(w)) {
            writePair(ar(7), stepPsw_, pair + 2);
            ar(7) += 2;
        }
        const uint32_t offset = isLong ? w2 : gr(n);
        switch (field::mode2.of(w)) {
        case 0:
            target = ar(n);
            break;
        case 1:
            target = offset + ar(n);
            break;
        case 2:
            target = offset;
            break;
        default:
            target = pair + offset + 2;
            break;
        }
    }
    finishJump(target, isLong ? 2 : 1);
}

void Korchip::finishJump(uint32_t target, unsigned words) {
    if (target & 1)
        throw XJUMP_ON_ODD_ADDRESS();
    jumpTarget_ = target;
    regs_.word[RW_PC] += words;
}

void Korchip::execJump(uint32_t w, uint32_t w2) { startJump(w, w2, false); }
void Korchip::execJumpLong(uint32_t w, uint32_t w2) { startJump(w, w2, true); }

// A return is a one-word jump to the address the call saved; an interrupt return (bit 27) also
// restores PSW and goes back to the saved address itself.
void Korchip::execReturn(uint32_t w, uint32_t) {
    if (jumpState_ != 0)
        throw XILLEGAL_INSTRUCTION("can't jump while previos jump incomplete");
    uint32_t *r = regs_.word;
    const uint32_t j = r[RW_PC];
    jumpState_ = 1;
    jumpAddress_ = j;
    uint32_t target = (j & ~1u) + 4;
    if (condition(field::condition.of(w))) {
        ar(7) -= 2;
        target = readWord(ar(7));
        if (field::returnKind.of(w))
            r[RW_NPSW] = readWord(ar(7) + 1);
        else
            target += 2;
    }
    finishJump(target, 1);
}
