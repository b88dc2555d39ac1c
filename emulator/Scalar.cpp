// The scalar part: the second operation that a non-vector instruction carries in bits 15-0.
//
// It runs before the instruction's own operation. Its result goes to the ALU latch and reaches
// the target register (GR of bits 2-0) at the end of the instruction, unless the instruction
// itself wrote that register; its flags go to the next-state PSW. Operands: X is GR of bits 5-3,
// Y (called A by the arithmetic, its first operand) GR of bits 8-6.
#include "emulator/Korchip.h"

#include <bit>

namespace {

namespace field = isa::field;

// Logic function f of (a, b): bit (2a + b) of f is the result for one bit position.
constexpr uint32_t logic(unsigned f, uint32_t a, uint32_t b) {
    return ((f & 8) ? a & b : 0) | ((f & 4) ? a & ~b : 0) | ((f & 2) ? ~a & b : 0) |
           ((f & 1) ? ~a & ~b : 0);
}

struct Sum {
    uint32_t value;
    bool carry, overflow;
};

Sum add(uint32_t a, uint32_t b, uint32_t carryIn) {
    uint64_t full = uint64_t(a) + b + carryIn;
    bool carryOut = full >> 32;
    bool carryInto31 = ((a & 0x7FFFFFFFu) + (b & 0x7FFFFFFFu) + carryIn) >> 31;
    return {uint32_t(full), carryOut, carryInto31 != carryOut};
}

} // namespace

void Korchip::setFlags(bool c, bool v, bool z, bool n) {
    uint32_t &psw = regs_.word[RW_NPSW];
    psw = (psw & ~0xFu) | uint32_t(c) | uint32_t(v) << 1 | uint32_t(z) << 2 | uint32_t(n) << 3;
}

void Korchip::scalarPart(uint32_t w) {
    uint32_t *r = regs_.word;
    const unsigned t = field::x.of(w);
    const uint32_t x = r[RW_GR0 + field::y.of(w)], a = r[RW_GR0 + field::z.of(w)];
    if (!field::writesResult.of(w) && !field::keepsFlags.of(w))
        return scalarShift(w, x);
    const unsigned f = field::operation.of(w);
    uint32_t result;
    if (!field::arithmetic.of(w)) {
        result = logic(f, x, a);
        if (field::keepsFlags.of(w))
            setFlags(false, false, result == 0, result >> 31);
    } else {
        const uint32_t c = r[RW_PSW] & 1;
        Sum s;
        switch (f) {
        case 0:
            s = add(a, ~x, 1);
            break;
        case 1:
            s = add(a, ~x, c);
            break;
        case 2:
            s = add(a, 0, 1);
            break;
        case 3:
            s = add(a, 0, c);
            break;
        case 4:
            s = add(a, 0xFFFFFFFFu, 0);
            break;
        case 5:
            s = add(a, 0xFFFFFFFFu, c);
            break;
        case 6:
            s = add(a, x, 0);
            break;
        case 7:
            s = add(a, x, c);
            break;
        case 12:
            s = add(0, ~a, 1);
            break;
        case 8:
        case 9:
            return scalarMultiply(w, x, t, f);
        default:
            return;
        }
        result = s.value;
        if (field::keepsFlags.of(w))
            setFlags(s.carry, s.overflow, result == 0, result >> 31);
    }
    if (field::writesResult.of(w)) {
        aluTarget_ = RW_GR0 + t;
        aluLatch_ = result;
    }
}

// Shifts of X by the amount field a (bits 11-6): a below 32 shifts left by a, from 32 on right
// by 64 - a. The result always goes to the target.
void Korchip::scalarShift(uint32_t w, uint32_t x) {
    const uint32_t psw = regs_.word[RW_NPSW];
    const unsigned kind = field::shiftKind.of(w), a = field::shiftCount.of(w);
    const bool left = !(a & 0x20);
    const unsigned s = left ? a : 64 - a; // left 0-31, right 1-32
    bool c = regs_.word[RW_PSW] & 1, v = false;
    const bool oldC = c;
    uint32_t result = x;
    switch (kind) {
    case 0:
        if (left) {
            result = std::rotl(x, int(s));
            if (s)
                c = result & 1;
        } else {
            result = std::rotr(x, int(s));
            c = result >> 31;
        }
        break;
    case 1:
        if (left) {
            result = x << s;
            if (s)
                c = (x >> (32 - s)) & 1;
        } else {
            result = s == 32 ? 0 : x >> s;
            c = (x >> (s - 1)) & 1;
        }
        break;
    case 2:
        if (left) {
            result = (x & 0x80000000u) | ((x << s) & 0x7FFFFFFFu);
            if (s) {
                c = (x >> (31 - s)) & 1;
                v = c != bool(x >> 31);
            }
        } else {
            result = s == 32 ? uint32_t(int32_t(x) >> 31) : uint32_t(int32_t(x) >> s);
            c = (x >> (s - 1)) & 1;
        }
        break;
    default:
        if (left) {
            c = x >> 31;
            result = (x << 1) | uint32_t(oldC);
        } else {
            c = x & 1;
            result = (x >> 1) | (uint32_t(oldC) << 31);
        }
        break;
    }
    if (a == 0) {
        result = x;
        if (kind != 3)
            c = oldC;
        setFlags(c, false, psw & 4, psw & 8);
    } else {
        setFlags(c, v, result == 0, result >> 31);
    }
    aluTarget_ = RW_GR0 + field::x.of(w);
    aluLatch_ = result;
}

// One radix-4 step of a signed multiplication with the multiplier in GR7 and the multiplicand X.
// Kind 8 starts the product, kind 9 continues it from the target register, taking the Booth
// digit from GR7's two low bits and the carry. Sixteen steps leave the high word of the product
// in the target and the low word in GR7.
void Korchip::scalarMultiply(uint32_t w, uint32_t x, unsigned t, unsigned kind) {
    if (t == 7)
        throw XILLEGAL_ACTION("GR7 used as target register cause unpredictable valRegisterults");
    uint32_t *r = regs_.word;
    const uint32_t gr7 = r[RW_GR0 + 7];
    int64_t latch;
    int digit;
    if (kind == 8) {
        static constexpr int kStart[4] = {0, 1, -2, -1};
        latch = 0;
        digit = kStart[gr7 & 3];
    } else {
        static constexpr int kNext[8] = {0, 1, 1, 2, -2, -1, -1, 0};
        latch = int32_t(r[RW_GR0 + t]);
        digit = kNext[((gr7 & 3) << 1) | (r[RW_PSW] & 1)];
    }
    const int64_t sum = latch + int64_t(digit) * int32_t(x);
    r[RW_GR0 + 7] = (gr7 >> 2) | (uint32_t(sum & 3) << 30);
    const uint32_t product = uint32_t(sum >> 2);
    if (field::keepsFlags.of(w)) {
        const uint32_t psw = r[RW_NPSW];
        setFlags((gr7 >> 1) & 1, false, psw & 4, psw & 8);
    }
    if (field::writesResult.of(w)) {
        aluTarget_ = RW_GR0 + t;
        aluLatch_ = product;
    }
}
