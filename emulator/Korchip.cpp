// The emulator's instruction cycle: fetch, the delayed-jump pipeline, interrupts, the trace
// trap, the timers, and the register fields through which instructions name registers; the
// decoded cache with its handlers, and the batch loop.
//
// A jump takes effect after three delay slots: the rest of its word pair and the following word
// pair execute first (jump states 1 or 2, then 4 and 5), and at the end of the last slot
// (state 6) the program counter moves to the target computed when the jump executed.
//
// A handler runs the scalar part and the operation of one decoded form and returns the PC after
// it. Handlers are templates over the scalar kind and, for transfers and jumps, the address mode,
// so that the common forms run without reading fields or choosing cases; every form not handled
// so goes to its executor. The batch loop runs the commonest handlers in place.
#include "emulator/Korchip.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

namespace field = isa::field;

constexpr uint32_t bit(unsigned n) { return 1u << n; }

// The scalar part runs only when one of these bits is set: a shift needs a non-zero amount.
constexpr uint32_t kScalarActive = 0xC7C0;

// Register cells read through a 6-bit field: 29 and 48-63 cannot be read.
constexpr Reg kReadField[64] = {
#define REGISTER_2103(index, readName, writeName, readCell, writeCell) Reg::readCell,
#include "isa/Registers.def"
};

// Register cells written through a field: PSW and PC go to the next-state register, 30 is
// refused.
constexpr Reg kWriteField[64] = {
#define REGISTER_2103(index, readName, writeName, readCell, writeCell) Reg::writeCell,
#include "isa/Registers.def"
};

// Class and length of a first word by its bits 30-20, flattened from the class table so that
// the instruction loop reads one byte.
struct ClassOfBits {
    Korchip::Class cls[1u << 11];
    uint8_t words[1u << 11];
};

constexpr ClassOfBits makeClassOfBits() {
    ClassOfBits t{};
    for (uint32_t bits = 0; bits < (1u << 11); ++bits) {
        const isa::ClassEncoding &row = isa::classify(isa::classBits.put(bits));
        t.cls[bits] = row.cls;
        t.words[bits] = uint8_t(isa::classWords(row.cls));
    }
    return t;
}

constexpr ClassOfBits kClassOfBits = makeClassOfBits();

inline Korchip::Class fastClass(uint32_t w) { return kClassOfBits.cls[isa::classBits.of(w)]; }
inline unsigned fastWords(uint32_t w) { return kClassOfBits.words[isa::classBits.of(w)]; }

} // namespace

Korchip::Korchip(uint32_t bankSize, uint32_t options, KorchipWarning warning)
    : TwoBanks(bankSize), options_(options), warning_(std::move(warning)),
      decoded_(std::make_unique<Decoded[]>(kDecodedEntries)) {
    regs_.word[RW_PC] = 0xC0000000u;
    flushDecoded();
}

Korchip::~Korchip() = default;

const char *Korchip::banner() const { return "instruction level simulator v1.11"; }

void Korchip::setPC(uint32_t pc) {
    regs_.word[RW_PC] = pc;
    jumpState_ = 0;
    previousLoadMark_ = false;
}

int Korchip::requestInterrupt(unsigned n) {
    if (n > 8)
        throw XINTERNAL_ERROR();
    uint32_t mask = bit(8 - n);
    uint32_t &intr = regs_.word[RW_INTR];
    if (intr & mask)
        return 2;
    intr |= mask;
    return 0;
}

void Korchip::resetResultFifo() { resultFifo_.reset(); }
void Korchip::resetWeightFifo() { weightFifo_.reset(); }

void Korchip::tickTimers() {
    uint32_t *r = regs_.word;
    const uint32_t psw = r[RW_PSW], ticks = vectorCount_ + 1;
    if (psw & (3u << 18)) {
        int32_t before = int32_t(r[RW_T0]);
        r[RW_T0] += ticks;
        if (before < 0 && int32_t(r[RW_T0]) >= 0)
            requestInterrupt(0);
    }
    if (psw & (3u << 16)) {
        int32_t before = int32_t(r[RW_T1]);
        r[RW_T1] += ticks;
        if (before < 0 && int32_t(r[RW_T1]) >= 0)
            requestInterrupt(8);
    }
}

const TRegister &Korchip::readField(unsigned id) {
    Reg reg = kReadField[id & 63];
    if (reg == Reg::None)
        throw XINTERNAL_ERROR();
    if (id == 13 || id == 14)
        boundaryMark_ = true;
    return registerCell(reg);
}

const TRegister &Korchip::writeField(unsigned id) {
    Reg reg = kWriteField[id & 63];
    if (reg == Reg::None)
        throw XINVALID_TARGET_REGISTER();
    if (id == 13 || id == 14)
        boundaryMark_ = true;
    return registerCell(reg);
}

void Korchip::recomputeBoundaries() {
    if (!boundaryMark_)
        return;
    setBoundaries(regs_.word[RW_LMICR], regs_.word[RW_GMICR]);
    boundaryMark_ = false;
    if (decodedLayout_ != layout())
        flushDecoded();
}

bool Korchip::conditionHolds(unsigned code, uint32_t psw) {
    const bool c = psw & 1, v = psw & 2, z = psw & 4, n = psw & 8;
    bool holds;
    switch (code & 7) {
    case 0:
        holds = !c;
        break;
    case 1:
        holds = !v;
        break;
    case 2:
        holds = !z && !n;
        break;
    case 3:
        holds = !n;
        break;
    case 4:
        holds = !z && v == n;
        break;
    case 5:
        holds = v == n;
        break;
    case 6:
        holds = !z;
        break;
    default:
        holds = true;
        break;
    }
    return (code & 8) ? !holds : holds;
}

bool Korchip::condition(unsigned code) const { return conditionHolds(code, stepPsw_); }

void Korchip::enterInterrupt() {
    uint32_t *r = regs_.word;
    uint32_t pending = r[RW_INTR] & (r[RW_PSW] >> 5) & 0x1FF;
    if (!pending)
        return;
    unsigned k = 31 - unsigned(std::countl_zero(pending));
    writePair(r[RW_AR0 + 7], r[RW_PSW], r[RW_PC]);
    r[RW_AR0 + 7] += 2;
    r[RW_INTR] &= ~bit(k);
    r[RW_PC] = r[RW_NPC] = 8 * (8 - k);
}

void Korchip::traceTrap() {
    if (!traceToggle_) {
        traceToggle_ = true;
        return;
    }
    traceToggle_ = false;
    uint32_t *r = regs_.word;
    writePair(r[RW_AR0 + 7], r[RW_PSW], r[RW_PC]);
    r[RW_AR0 + 7] += 2;
    r[RW_PC] = r[RW_NPC] = 72;
    r[RW_NPSW] &= ~bit(4);
}

namespace {

// A register field that a simple form may use: a 32-bit cell outside SB, and not LMICR or GMICR
// (which move the area boundaries).
bool plainField(unsigned id, Reg reg) {
    if (reg == Reg::None || id == 13 || id == 14)
        return false;
    const TRegister &cell = registerCell(reg);
    return cell.width == 1 && !cell.sb;
}

// PSW bits that need the bookkeeping of every instruction: the trace trap (4), the FIFO resets
// (14, 15) and the timers (16-19).
constexpr uint32_t kAttentionPsw = bit(4) | bit(14) | bit(15) | (0xFu << 16);

} // namespace

void Korchip::flushDecoded() {
    // An entry is only ever looked up for addresses equal to its index modulo the size, so
    // this tag never matches.
    for (uint32_t i = 0; i < kDecodedEntries; ++i)
        decoded_[i].address = i ^ 1;
    decodedLayout_ = layout();
}

bool Korchip::needsAttention() const {
    const uint32_t *r = regs_.word;
    const uint32_t psw = r[RW_PSW];
    return !decoding_ || (psw & kAttentionPsw) ||
           ((options_ & kInterrupts) && (r[RW_INTR] & (psw >> 5) & 0x1FF)) ||
           ((options_ & (kOddStackCheck | kSiliconBugCheck)) && warning_);
}

[[gnu::always_inline]] inline const Korchip::Decoded *Korchip::lookup(uint32_t address) {
    const Decoded &d = decoded_[address & (kDecodedEntries - 1)];
    // The two words as one 64-bit value on each side (word and word2 are adjacent).
    uint64_t now, then;
    if (d.address == address &&
        (std::memcpy(&now, d.host, 8), std::memcpy(&then, &d.word, 8), now == then)) [[likely]]
        return &d;
    return refill(decoded_[address & (kDecodedEntries - 1)], address);
}

// Decodes the instruction at `address` into `d`; null (and `d` untouched) when its two words do
// not lie in one area, which the fetch of the plain path then reports or handles.
const Korchip::Decoded *Korchip::refill(Decoded &d, uint32_t address) {
    const uint32_t *host = storage(address, 2);
    if (!host)
        return nullptr;
    decode(d, address, host[0], host[1]);
    d.host = host;
    return &d;
}

void Korchip::decode(Decoded &d, uint32_t address, uint32_t w, uint32_t w2) const {
    d = {};
    d.address = address;
    d.word = w;
    d.word2 = w2;
    d.cls = fastClass(w);
    d.words = uint8_t(fastWords(w));
    Scalar k = Scalar::None;
    const unsigned f = field::operation.of(w);
    if (d.cls != Class::Vector && (w & kScalarActive)) {
        k = Scalar::Generic;
        d.writes = field::writesResult.of(w);
        const bool flags = field::keepsFlags.of(w);
        if (field::arithmetic.of(w) && (d.writes || flags) && (f <= 7 || f == 12)) {
            // A + B + carry: B is ~X, 0, all ones or X by bits 2-1 of the code; 12 is 0 + ~A + 1.
            static constexpr uint32_t kAnd[4] = {~0u, 0, 0, ~0u}, kXor[4] = {~0u, 0, ~0u, 0};
            k = flags ? Scalar::Add : Scalar::AddQuiet;
            const uint8_t x = uint8_t(RW_GR0 + field::y.of(w)),
                          a = uint8_t(RW_GR0 + field::z.of(w));
            d.t = uint8_t(RW_GR0 + field::x.of(w));
            d.a = a;
            d.aAnd = f == 12 ? 0 : ~0u;
            d.b = f == 12 ? a : x;
            d.bAnd = f == 12 ? ~0u : kAnd[f >> 1];
            d.bXor = f == 12 ? ~0u : kXor[f >> 1];
            d.cAnd = f & 1;
            d.cOr = f == 0 || f == 2 || f == 12;
        }
    }
    auto pick = [k](Handler none, Handler add, Handler quiet, Handler generic) {
        return k == Scalar::None       ? none
               : k == Scalar::Add      ? add
               : k == Scalar::AddQuiet ? quiet
                                       : generic;
    };
#define KORCHIP_HANDLER(name)                                                                      \
    pick(&name<Scalar::None>, &name<Scalar::Add>, &name<Scalar::AddQuiet>, &name<Scalar::Generic>)
    // Loads and stores by scalar kind and address mode.
#define KORCHIP_MODES(name, k)                                                                     \
    {                                                                                              \
        &name<k, 0>, &name<k, 1>, &name<k, 2>, &name<k, 3>, &name<k, 4>, &name<k, 5>, &name<k, 6>, \
            &name<k, 7>                                                                            \
    }
#define KORCHIP_TRANSFERS(name)                                                                    \
    {                                                                                              \
        KORCHIP_MODES(name, Scalar::None), KORCHIP_MODES(name, Scalar::Add),                       \
            KORCHIP_MODES(name, Scalar::AddQuiet), KORCHIP_MODES(name, Scalar::Generic)            \
    }
    // Jumps by scalar kind and transfer mode.
#define KORCHIP_JUMPS(name, k)                                                                     \
    { &name<k, 0>, &name<k, 1>, &name<k, 2>, &name<k, 3> }
#define KORCHIP_JUMP_TABLE(name)                                                                   \
    {                                                                                              \
        KORCHIP_JUMPS(name, Scalar::None), KORCHIP_JUMPS(name, Scalar::Add),                       \
            KORCHIP_JUMPS(name, Scalar::AddQuiet), KORCHIP_JUMPS(name, Scalar::Generic)            \
    }
    static constexpr Handler kJumps[4][4] = KORCHIP_JUMP_TABLE(runJump);
    static constexpr Handler kLongJumps[4][4] = KORCHIP_JUMP_TABLE(runJumpLong);
    static constexpr Handler kStores[4][8] = KORCHIP_TRANSFERS(runStore);
    static constexpr Handler kLoads[4][8] = KORCHIP_TRANSFERS(runLoad);
    // A no-operation with a scalar addition, by the addition's code and whether it sets the
    // flags (the codes without an addition are never chosen).
#define KORCHIP_SKIP_ADDS(flags)                                                                   \
    {                                                                                              \
        &runSkipAdd<0, flags>, &runSkipAdd<1, flags>, &runSkipAdd<2, flags>,                       \
            &runSkipAdd<3, flags>, &runSkipAdd<4, flags>, &runSkipAdd<5, flags>,                   \
            &runSkipAdd<6, flags>, &runSkipAdd<7, flags>, nullptr, nullptr, nullptr, nullptr,      \
            &runSkipAdd<12, flags>                                                                 \
    }
    static constexpr Handler kSkipAdds[2][13] = {KORCHIP_SKIP_ADDS(false), KORCHIP_SKIP_ADDS(true)};
    d.handler = KORCHIP_HANDLER(runExecutor);
    switch (d.cls) {
    case Class::Skip:
        d.handler = k == Scalar::Add || k == Scalar::AddQuiet ? kSkipAdds[k == Scalar::Add][f]
                                                              : KORCHIP_HANDLER(runSkip);
        break;
    case Class::SkipLong:
        d.handler = KORCHIP_HANDLER(runSkipLong);
        break;
    case Class::Jump:
    case Class::JumpLong:
        d.handler = (d.cls == Class::Jump ? kJumps : kLongJumps)[unsigned(k)][field::mode2.of(w)];
        for (uint32_t flags = 0; flags < 16; ++flags)
            d.holds |= uint16_t(conditionHolds(field::condition.of(w), flags) << flags);
        d.call = field::direction.of(w);
        d.n = uint8_t(field::digit.of(w));
        break;
    case Class::Move: {
        const unsigned source = field::r6.of(w), target = field::d6.of(w);
        const Reg from = source <= 47 ? kReadField[source] : Reg::None;
        const Reg to = kWriteField[target];
        if (plainField(source, from) && plainField(target, to)) {
            d.handler = KORCHIP_HANDLER(runMove);
            d.from = registerCell(from).lo;
            d.to = registerCell(to).hi;
        }
        break;
    }
    case Class::LoadStore: {
        const unsigned id = field::r6.of(w);
        const bool store = field::direction.of(w);
        Reg reg = Reg::None;
        if (store && id <= 47)
            reg = kReadField[id];
        else if (!store && id != 30)
            reg = kWriteField[id];
        if (plainField(id, reg)) {
            d.from = registerCell(reg).lo;
            d.n = uint8_t(field::digit.of(w));
            d.handler = (store ? kStores : kLoads)[unsigned(k)][field::mode.of(w)];
        }
        break;
    }
    default:
        break;
    }
    d.inlined = inlinedIndex(d.handler);
#undef KORCHIP_SKIP_ADDS
#undef KORCHIP_JUMP_TABLE
#undef KORCHIP_JUMPS
#undef KORCHIP_TRANSFERS
#undef KORCHIP_MODES
#undef KORCHIP_HANDLER
}

// The scalar addition of an entry, as `scalarPart` computes it; true when the result goes to
// the target register.
template <Korchip::Scalar K> inline bool Korchip::addPart(const Decoded &d, uint32_t &result) {
    uint32_t *r = regs_.word;
    const uint32_t a = r[d.a] & d.aAnd, b = (r[d.b] & d.bAnd) ^ d.bXor;
    const uint32_t carryIn = (r[RW_PSW] & d.cAnd) | d.cOr;
    const uint64_t full = uint64_t(a) + b + carryIn;
    result = uint32_t(full);
    if constexpr (K == Scalar::Add) {
        // Overflow: A and B of one sign, the sum of the other (the carry into bit 31 differs
        // from the carry out of it).
        const uint32_t carry = uint32_t(full >> 32);
        const uint32_t overflow = ((a ^ result) & (b ^ result)) >> 31;
        uint32_t &psw = r[RW_NPSW];
        psw = (psw & ~0xFu) | carry | overflow << 1 | uint32_t(result == 0) << 2 |
              (result >> 31) << 3;
    }
    return d.writes;
}

// The scalar part, then `op`, then the ALU latch, for an operation that writes no GR register:
// the scalar result always reaches its target.
template <Korchip::Scalar K, typename Op> inline void Korchip::direct(const Decoded &d, Op op) {
    uint32_t *r = regs_.word;
    if constexpr (K == Scalar::None) {
        op();
    } else if constexpr (K == Scalar::Add || K == Scalar::AddQuiet) {
        uint32_t result;
        const bool writes = addPart<K>(d, result);
        op();
        if (writes)
            r[d.t] = result;
    } else {
        aluTarget_ = -1;
        scalarPart(d.word);
        op();
        if (aluTarget_ >= 0)
            r[aluTarget_] = aluLatch_;
    }
}

// The same for an operation that may write GR registers: the scalar result reaches its target
// only when the operation left that register as it was.
template <Korchip::Scalar K, typename Op> inline void Korchip::latched(const Decoded &d, Op op) {
    uint32_t *r = regs_.word;
    if constexpr (K == Scalar::None) {
        op();
    } else {
        aluTarget_ = -1;
        if constexpr (K == Scalar::Add || K == Scalar::AddQuiet) {
            uint32_t result;
            if (addPart<K>(d, result)) {
                aluTarget_ = d.t;
                aluLatch_ = result;
            }
        } else {
            scalarPart(d.word);
        }
        const int t = aluTarget_;
        if (t < 0)
            return op();
        const uint32_t before = r[t];
        op();
        if (r[t] == before)
            r[t] = aluLatch_;
    }
}

// The handlers of decoded entries.
template <Korchip::Scalar K>
uint32_t Korchip::runSkip(Korchip &c, const Decoded &d, uint32_t, uint32_t pc) {
    c.direct<K>(d, [] {});
    return pc + 1;
}

// A no-operation whose scalar part is the addition of code F, the operands fixed by F.
template <unsigned F, bool Flags>
uint32_t Korchip::runSkipAdd(Korchip &c, const Decoded &d, uint32_t, uint32_t pc) {
    uint32_t *r = c.regs_.word;
    const uint32_t a = F == 12 ? 0 : r[d.a];
    uint32_t b;
    if constexpr (F == 12)
        b = ~r[d.a];
    else if constexpr (F >> 1 == 0)
        b = ~r[d.b];
    else if constexpr (F >> 1 == 1)
        b = 0;
    else if constexpr (F >> 1 == 2)
        b = ~0u;
    else
        b = r[d.b];
    uint32_t carryIn;
    if constexpr (F & 1)
        carryIn = r[RW_PSW] & 1;
    else
        carryIn = F == 0 || F == 2 || F == 12;
    uint32_t result = a + b + carryIn;
    if constexpr (Flags) {
        // The carry and overflow of the addition as the host's own add or subtract gives them:
        // A + ~X + 1 is A - X, whose carry is the absence of a borrow.
        bool carry, overflow;
        int32_t ignored;
        if constexpr (F & 1) {
            const uint64_t full = uint64_t(a) + b + carryIn;
            carry = full >> 32;
            overflow = ((a ^ result) & (b ^ result)) >> 31;
        } else if constexpr (F == 0 || F == 12) {
            carry = !__builtin_sub_overflow(a, ~b, &result);
            overflow = __builtin_sub_overflow(int32_t(a), int32_t(~b), &ignored);
        } else {
            carry = __builtin_add_overflow(a, b + carryIn, &result);
            overflow = __builtin_add_overflow(int32_t(a), int32_t(b + carryIn), &ignored);
        }
        uint32_t &psw = r[RW_NPSW];
        psw = (psw & ~0xFu) | uint32_t(carry) | uint32_t(overflow) << 1 |
              uint32_t(result == 0) << 2 | (result >> 31) << 3;
    }
    if (d.writes)
        r[d.t] = result;
    return pc + 1;
}

template <Korchip::Scalar K>
uint32_t Korchip::runSkipLong(Korchip &c, const Decoded &d, uint32_t, uint32_t pc) {
    c.direct<K>(d, [] {});
    return pc + 2;
}

template <Korchip::Scalar K>
uint32_t Korchip::runMove(Korchip &c, const Decoded &d, uint32_t, uint32_t pc) {
    c.latched<K>(d, [&] {
        uint32_t *r = c.regs_.word;
        r[d.to] = r[d.from];
        c.recomputeBoundaries();
    });
    return pc + 1;
}

template <Korchip::Scalar K, unsigned Mode>
uint32_t Korchip::runStore(Korchip &c, const Decoded &d, uint32_t, uint32_t pc) {
    c.direct<K>(d, [&] {
        uint32_t *r = c.regs_.word;
        ShortAddress at;
        if (c.shortAddress(Mode, d.n, 1, at)) {
            c.writeWord(at.address, r[d.from]);
            if (at.update)
                c.ar(d.n) = at.after;
        }
    });
    return pc + 1;
}

template <Korchip::Scalar K, unsigned Mode>
uint32_t Korchip::runLoad(Korchip &c, const Decoded &d, uint32_t, uint32_t pc) {
    c.latched<K>(d, [&] {
        uint32_t *r = c.regs_.word;
        ShortAddress at;
        if (c.shortAddress(Mode, d.n, 1, at)) {
            if (at.update)
                c.ar(d.n) = at.after;
            r[d.from] = c.readWord(at.address);
            c.loadMark_ = true;
        }
    });
    return pc + 1;
}

// A call saves PSW and the address after the jump's pair on the stack.
[[gnu::noinline]] void Korchip::saveReturn(uint32_t pair) {
    writePair(ar(7), stepPsw_, pair + 2);
    ar(7) += 2;
}

// A jump or call as `startJump` runs it, with the condition a table over the four flags and
// the transfer mode fixed.
template <bool Long, unsigned Mode>
[[gnu::always_inline]] inline void Korchip::jumpFrom(const Decoded &d, uint32_t w2, uint32_t j) {
    if (jumpState_ != 0)
        throw XILLEGAL_INSTRUCTION("can't jump while previos jump incomplete");
    const uint32_t pair = j & ~1u;
    jumpState_ = Long ? 2 : 1;
    jumpAddress_ = j;
    uint32_t target = pair + 4;
    if ((d.holds >> (stepPsw_ & 15)) & 1) {
        if (d.call) [[unlikely]]
            saveReturn(pair);
        const uint32_t offset = Long ? w2 : gr(d.n);
        if constexpr (Mode == 0)
            target = ar(d.n);
        else if constexpr (Mode == 1)
            target = offset + ar(d.n);
        else if constexpr (Mode == 2)
            target = offset;
        else
            target = pair + offset + 2;
    }
    if (target & 1)
        throw XJUMP_ON_ODD_ADDRESS();
    jumpTarget_ = target;
}

template <Korchip::Scalar K, unsigned Mode>
uint32_t Korchip::runJump(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc) {
    c.direct<K>(d, [&] { c.jumpFrom<false, Mode>(d, w2, pc); });
    return pc + 1;
}

template <Korchip::Scalar K, unsigned Mode>
uint32_t Korchip::runJumpLong(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc) {
    c.direct<K>(d, [&] { c.jumpFrom<true, Mode>(d, w2, pc); });
    return pc + 2;
}

// An executor reads PC from the registers and moves it itself.
template <Korchip::Scalar K>
uint32_t Korchip::runExecutor(Korchip &c, const Decoded &d, uint32_t w2, uint32_t) {
    c.latched<K>(d, [&] { c.executeClass(d.word, w2, d.cls); });
    return c.regs_.word[RW_PC];
}

// The delay slots by state and the parity of the jump's address: where the slot's instruction
// lies (from the jump's pair), the state after a one-word and after a two-word instruction there
// (6: the jump completes; 0: a two-word instruction there fails to start a pair), and the mask
// of the second word fetched (the last slot fetches none). State 1 follows a one-word jump, 2 a
// two-word one; 4 and 5 are the slots of the pair after.
namespace {

struct DelaySlot {
    uint8_t offset;
    uint8_t next[2];
    uint32_t second;
};

constexpr DelaySlot kDelaySlots[6][2] = {
    {{0, {0, 0}, 0}, {0, {0, 0}, 0}},     // not a delay slot
    {{1, {4, 0}, ~0u}, {2, {5, 6}, ~0u}}, // after a one-word jump
    {{2, {5, 6}, ~0u}, {2, {5, 6}, ~0u}}, // after a two-word jump
    {{0, {0, 0}, 0}, {0, {0, 0}, 0}},     // never taken
    {{2, {5, 6}, ~0u}, {2, {5, 0}, ~0u}}, // first word of the pair after
    {{3, {6, 0}, 0}, {3, {6, 0}, 0}},     // second word of the pair after
};

// The same for the batch loop, by slot = state * 2 + parity (0 for none): where the slot's
// instruction lies, the slot after an instruction of 1 and of 2 words there (kSlotsDone: the jump
// completes; 0: refused, as is every word in a state that is never taken, whose offset is 0) and
// the mask of the second word.
constexpr uint8_t kSlotsDone = 0xFF;

// A row is one word: the offset in bits 7-0, the slot after an instruction of n words in bits
// 8n+7 to 8n, the mask in bits 63-32.
constexpr std::array<uint64_t, 16> makeSlotRows() {
    std::array<uint64_t, 16> rows{};
    for (unsigned state = 1; state < 6; ++state)
        for (unsigned parity = 0; parity < 2; ++parity) {
            const DelaySlot &slot = kDelaySlots[state][parity];
            if (state == 3)
                continue;
            uint64_t &row = rows[state * 2 + parity];
            row = slot.offset | uint64_t(slot.second) << 32;
            for (unsigned words = 1; words <= 2; ++words) {
                const unsigned next = slot.next[words - 1];
                const unsigned to = next == 6 ? kSlotsDone : next == 0 ? 0 : next * 2 + parity;
                row |= uint64_t(to) << 8 * words;
            }
        }
    return rows;
}

constexpr std::array<uint64_t, 16> kSlotRows = makeSlotRows();

// The slot after an instruction of n words in slot s, at 4s + n.
constexpr std::array<uint8_t, 64> makeNextSlots() {
    std::array<uint8_t, 64> next{};
    for (unsigned slot = 0; slot < 16; ++slot)
        for (unsigned words = 1; words <= 2; ++words)
            next[slot * 4 + words] = uint8_t(kSlotRows[slot] >> 8 * words);
    return next;
}

constexpr std::array<uint8_t, 64> kNextSlots = makeNextSlots();

} // namespace

// Runs the instruction at `at` decoded again by its executor; `state` is the delay slot (0
// for none) and `longIllegal` whether a two-word instruction may not start there.
Korchip::Class Korchip::runPlain(uint32_t at, uint32_t state, bool longIllegal, unsigned &words) {
    const uint32_t w = readWord(at);
    // The last delay slot fetches no second word.
    const uint32_t w2 = state == 5 ? 0 : readWord(at + 1);
    const Class cls = fastClass(w);
    words = fastWords(w);
    if (words == 2 && longIllegal)
        throw XILLEGAL_INSTRUCTION("long instruction at odd address");
    execute(w, w2, cls);
    return cls;
}

// Runs the instruction at `pc` outside a delay slot; `pc` is PC before and after it.
inline Korchip::Class Korchip::runAtPC(uint32_t &pc, bool decoding) {
    const Decoded *d = decoding ? lookup(pc) : nullptr;
    if (!d) [[unlikely]] {
        unsigned words;
        const Class cls = runPlain(pc, 0, false, words);
        pc = regs_.word[RW_PC];
        return cls;
    }
    pc = d->handler(*this, *d, d->word2, pc);
    regs_.word[RW_PC] = pc;
    return d->cls;
}

// Runs the instruction of delay slot `state` and moves to the next slot. An executor in a
// delay slot cannot start a jump (it throws first), so the state read before it still holds.
// After the last slot PC moves to the target computed when the jump executed.
[[gnu::always_inline]] inline Korchip::Class Korchip::runDelaySlot(uint32_t state, uint32_t &pc,
                                                                   bool decoding) {
    if ((state > 5) | (state == 3)) [[unlikely]]
        throw XINTERNAL_ERROR();
    const DelaySlot slot = kDelaySlots[state][jumpAddress_ & 1];
    const uint32_t at = (jumpAddress_ & ~1u) + slot.offset;
    const Decoded *d = decoding ? lookup(at) : nullptr;
    Class cls;
    uint32_t next;
    if (d) [[likely]] {
        cls = d->cls;
        next = slot.next[d->words - 1];
        if (next == 0)
            throw XILLEGAL_INSTRUCTION("long instruction at odd address");
        pc = d->handler(*this, *d, d->word2 & slot.second, pc);
    } else {
        unsigned words;
        cls = runPlain(at, state, slot.next[1] == 0, words);
        next = slot.next[words - 1];
        pc = regs_.word[RW_PC];
    }
    if (next == 6) {
        pc = jumpTarget_;
        next = 0;
    }
    regs_.word[RW_PC] = pc;
    jumpState_ = next;
    return cls;
}

// One instruction with all its bookkeeping.
void Korchip::fullCycle() {
    uint32_t *r = regs_.word;
    if (decodedLayout_ != layout())
        flushDecoded();
    vectorCount_ = 0;
    loadMark_ = false;
    const uint32_t psw = r[RW_PSW];
    if (psw & (bit(14) | bit(15))) [[unlikely]] {
        if (psw & bit(14))
            resultFifo_.reset();
        if (psw & bit(15))
            weightFifo_.reset();
    }
    r[RW_NPSW] = psw;
    r[RW_NPC] = r[RW_PC];

    const uint32_t state = jumpState_;
    if (state == 0) {
        stepPsw_ = psw;
        if ((options_ & kOddStackCheck) && warning_ && (r[RW_AR0 + 7] & 1))
            warning_(r[RW_PC], "odd stack aligment");
        // Nothing is taken when no enabled request is pending and tracing is off.
        if ((options_ & kInterrupts) && !(r[RW_PC] & 1) &&
            ((r[RW_INTR] & (psw >> 5) & 0x1FF) || (psw & bit(4)))) {
            enterInterrupt();
            if ((stepPsw_ & bit(4)) && !(r[RW_PC] & 1))
                traceTrap();
        }
        uint32_t pc = r[RW_PC];
        runAtPC(pc, decoding_);
    } else {
        uint32_t pc = r[RW_PC];
        runDelaySlot(state, pc, decoding_);
    }
    r[RW_PSW] = r[RW_NPSW];
    if (r[RW_PSW] & (0xFu << 16))
        tickTimers();
    previousLoadMark_ = loadMark_;
}

// The forms the batch loop runs in place instead of calling their handler: those without a
// scalar part or with the plain addition, which is most of what compiled code runs. Each row: a
// name, the handler, whether the form sets the flags and whether it is a jump.
#define KORCHIP_INLINED(X)                                                                         \
    X(AddQuiet0, (runSkipAdd<0, false>), 0, 0)                                                     \
    X(AddQuiet1, (runSkipAdd<1, false>), 0, 0)                                                     \
    X(AddQuiet2, (runSkipAdd<2, false>), 0, 0)                                                     \
    X(AddQuiet3, (runSkipAdd<3, false>), 0, 0)                                                     \
    X(AddQuiet4, (runSkipAdd<4, false>), 0, 0)                                                     \
    X(AddQuiet5, (runSkipAdd<5, false>), 0, 0)                                                     \
    X(AddQuiet6, (runSkipAdd<6, false>), 0, 0)                                                     \
    X(AddQuiet7, (runSkipAdd<7, false>), 0, 0)                                                     \
    X(AddQuiet12, (runSkipAdd<12, false>), 0, 0)                                                   \
    X(Add0, (runSkipAdd<0, true>), 1, 0)                                                           \
    X(Add1, (runSkipAdd<1, true>), 1, 0)                                                           \
    X(Add2, (runSkipAdd<2, true>), 1, 0)                                                           \
    X(Add3, (runSkipAdd<3, true>), 1, 0)                                                           \
    X(Add4, (runSkipAdd<4, true>), 1, 0)                                                           \
    X(Add5, (runSkipAdd<5, true>), 1, 0)                                                           \
    X(Add6, (runSkipAdd<6, true>), 1, 0)                                                           \
    X(Add7, (runSkipAdd<7, true>), 1, 0)                                                           \
    X(Add12, (runSkipAdd<12, true>), 1, 0)                                                         \
    X(Skip, (runSkip<Scalar::None>), 0, 0)                                                         \
    X(SkipLong, (runSkipLong<Scalar::None>), 0, 0)                                                 \
    X(Move, (runMove<Scalar::None>), 0, 0)                                                         \
    X(MoveAdd, (runMove<Scalar::AddQuiet>), 0, 0)                                                  \
    X(Store0, (runStore<Scalar::None, 0>), 0, 0)                                                   \
    X(Store1, (runStore<Scalar::None, 1>), 0, 0)                                                   \
    X(Store2, (runStore<Scalar::None, 2>), 0, 0)                                                   \
    X(Store3, (runStore<Scalar::None, 3>), 0, 0)                                                   \
    X(Store4, (runStore<Scalar::None, 4>), 0, 0)                                                   \
    X(Store5, (runStore<Scalar::None, 5>), 0, 0)                                                   \
    X(Store6, (runStore<Scalar::None, 6>), 0, 0)                                                   \
    X(Store7, (runStore<Scalar::None, 7>), 0, 0)                                                   \
    X(Load0, (runLoad<Scalar::None, 0>), 0, 0)                                                     \
    X(Load1, (runLoad<Scalar::None, 1>), 0, 0)                                                     \
    X(Load2, (runLoad<Scalar::None, 2>), 0, 0)                                                     \
    X(Load3, (runLoad<Scalar::None, 3>), 0, 0)                                                     \
    X(Load4, (runLoad<Scalar::None, 4>), 0, 0)                                                     \
    X(Load5, (runLoad<Scalar::None, 5>), 0, 0)                                                     \
    X(Load6, (runLoad<Scalar::None, 6>), 0, 0)                                                     \
    X(Load7, (runLoad<Scalar::None, 7>), 0, 0)                                                     \
    X(Jump0, (runJump<Scalar::None, 0>), 0, 1)                                                     \
    X(Jump1, (runJump<Scalar::None, 1>), 0, 1)                                                     \
    X(Jump2, (runJump<Scalar::None, 2>), 0, 1)                                                     \
    X(Jump3, (runJump<Scalar::None, 3>), 0, 1)                                                     \
    X(JumpLong0, (runJumpLong<Scalar::None, 0>), 0, 1)                                             \
    X(JumpLong1, (runJumpLong<Scalar::None, 1>), 0, 1)                                             \
    X(JumpLong2, (runJumpLong<Scalar::None, 2>), 0, 1)                                             \
    X(JumpLong3, (runJumpLong<Scalar::None, 3>), 0, 1)

namespace {
#define KORCHIP_COUNT(name, handler, flags, jump) +1
constexpr unsigned kInlinedForms = 0 KORCHIP_INLINED(KORCHIP_COUNT);
#undef KORCHIP_COUNT
} // namespace

constexpr uint8_t Korchip::inlinedIndex(Handler h) {
#define KORCHIP_POINTER(name, handler, flags, jump) &handler,
    constexpr Handler kInlined[] = {KORCHIP_INLINED(KORCHIP_POINTER)};
#undef KORCHIP_POINTER
    for (size_t i = 0; i < std::size(kInlined); ++i)
        if (kInlined[i] == h)
            return uint8_t(i + 1);
    return 0;
}

// The entry of the instruction at `address`, or null when its words do not lie in one area.
[[gnu::always_inline]] inline const Korchip::Decoded *Korchip::findDecoded(uint32_t address) {
    Decoded &entry = decoded_[address & (kDecodedEntries - 1)];
    uint64_t now, then;
    if (entry.address == address && (std::memcpy(&now, entry.host, 8),
                                     std::memcpy(&then, &entry.word, 8), now == then)) [[likely]]
        return &entry;
    return refill(entry, address);
}

// A form other than the inlined ones in the batch loop: its handler, then the next-state PSW
// becomes PSW; true when that asks for the full cycle.
[[gnu::always_inline]] inline bool Korchip::runGeneric(const Decoded &d, uint32_t second,
                                                       uint32_t &pc) {
    uint32_t *const r = regs_.word;
    const uint32_t psw = r[RW_PSW];
    stepPsw_ = psw;
    pc = d.handler(*this, d, d.word2 & second, pc);
    const uint32_t after = r[RW_NPSW];
    r[RW_PSW] = after;
    if (!((after ^ psw) & ~0xFu)) [[likely]]
        return false;
    // Only a vector instruction leaves a repeat count for the timers.
    if (after & (0xFu << 16)) {
        if (d.cls != Class::Vector)
            vectorCount_ = 0;
        tickTimers();
    }
    return needsAttention();
}

// The batch loop runs instructions from the decoded cache while none needs the bookkeeping that
// `needsAttention` guards: PSW asks for no FIFO reset, trace or timer, no enabled interrupt
// request is pending and no warning check is on. The load marks only serve the silicon-bug check
// and are left alone, and the next-state PSW equals PSW between instructions (every cycle ends
// so, and the batch starts so; the inlined forms that set flags set both). The state that only
// jumps read (`stepPsw_`) is set for them. PC stays in a local; the registers get it after every
// instruction. The main line and the delay slots run in two loops, each with its own copy of
// every form, and each form goes straight on to the next instruction of its loop. The loop
// returns once the PC after an instruction is marked in `filter` or a stop is requested, or when
// the next instruction needs the full cycle or is not in the cache; `done` is the PC after the
// last instruction that completed, also when one faults.
//
// Where the code of each form starts: the handler's call for 0, then the rows of the list. The
// one-word inlined forms ignore their second word, and a two-word one is refused where the second
// word is masked, so the inlined forms take it unmasked.
#define KORCHIP_FORM(copy, name, handler, flags, jump)                                             \
    copy##name : {                                                                                 \
        if (jump)                                                                                  \
            stepPsw_ = r[RW_PSW];                                                                  \
        pc = handler(*this, *d, d->word2, pc);                                                     \
        if (flags)                                                                                 \
            r[RW_PSW] = r[RW_NPSW];                                                                \
        if (jump)                                                                                  \
            goto copy##Jumped;                                                                     \
        goto copy##Done;                                                                           \
    }

// The main line and the delay slots of a jump. The slot is the state * 2 + the jump's parity.
Korchip::BatchEnd Korchip::runDecoded(const uint8_t *filter, const std::atomic<int32_t> &stop,
                                      uint32_t &done) {
#define KORCHIP_MAIN(name, handler, flags, jump) KORCHIP_FORM(main, name, handler, flags, jump)
#define KORCHIP_SLOT(name, handler, flags, jump) KORCHIP_FORM(slot, name, handler, flags, jump)
#define KORCHIP_MAIN_LABEL(name, handler, flags, jump) &&main##name,
#define KORCHIP_SLOT_LABEL(name, handler, flags, jump) &&slot##name,
    static void *const kMain[kInlinedForms + 1] = {&&mainGeneric,
                                                   KORCHIP_INLINED(KORCHIP_MAIN_LABEL)};
    static void *const kSlot[kInlinedForms + 1] = {&&slotGeneric,
                                                   KORCHIP_INLINED(KORCHIP_SLOT_LABEL)};
#undef KORCHIP_SLOT_LABEL
#undef KORCHIP_MAIN_LABEL
    uint32_t *const r = regs_.word;
    uint32_t pc = done;
    const Decoded *d;
    uint32_t slot = 0, pair = 0;
    bool attention = false;
    BatchEnd end = BatchEnd::Attention;
    try {
        if (jumpState_ != 0)
            goto slots;
    mainLine:
        for (;;) {
            r[RW_NPC] = pc;
            d = findDecoded(pc);
            if (!d) [[unlikely]]
                goto leave;
            goto *kMain[d->inlined];
            KORCHIP_INLINED(KORCHIP_MAIN)
        mainGeneric:
            attention = runGeneric(*d, ~0u, pc);
        mainJumped:
            // A jump or a return may have started a jump.
            if (jumpState_ != 0) [[unlikely]] {
                r[RW_PC] = pc;
                if (filter[pc & 0xFFFF] | attention | stop.load(std::memory_order_relaxed))
                    goto checked;
                goto slots;
            }
        mainDone:
            r[RW_PC] = pc;
            if (filter[pc & 0xFFFF] | attention | stop.load(std::memory_order_relaxed)) [[unlikely]]
                goto checked;
        }
        slots:
        slot = (jumpState_ * 2 + (jumpAddress_ & 1)) & 15;
        pair = jumpAddress_ & ~1u;
        for (;;) {
            r[RW_NPC] = pc;
            d = findDecoded(pair + uint8_t(kSlotRows[slot]));
            if (!d) [[unlikely]]
                goto leave;
            if (kNextSlots[slot * 4 + d->words] == 0) [[unlikely]] {
                if (!uint8_t(kSlotRows[slot]))
                    throw XINTERNAL_ERROR();
                throw XILLEGAL_INSTRUCTION("long instruction at odd address");
            }
            // An instruction here cannot start a jump (it throws first).
            goto *kSlot[d->inlined];
            KORCHIP_INLINED(KORCHIP_SLOT)
        slotGeneric:
            attention = runGeneric(*d, uint32_t(kSlotRows[slot] >> 32), pc);
        slotJumped:
        slotDone:
            slot = kNextSlots[slot * 4 + d->words];
            if (slot == kSlotsDone) {
                pc = jumpTarget_;
                slot = 0;
            }
            jumpState_ = slot >> 1;
            r[RW_PC] = pc;
            if (filter[pc & 0xFFFF] | attention | stop.load(std::memory_order_relaxed)) [[unlikely]]
                goto checked;
            if (slot == 0)
                goto mainLine;
        }
    checked:
        // The checks hit: a mark or a stop request ends the batch; otherwise attention did.
        if (filter[pc & 0xFFFF] || stop.load(std::memory_order_relaxed))
            end = BatchEnd::Stopped;
    leave:;
    } catch (...) {
        done = pc;
        throw;
    }
#undef KORCHIP_SLOT
#undef KORCHIP_MAIN
    done = pc;
    return end;
}
#undef KORCHIP_FORM
#undef KORCHIP_INLINED

void Korchip::stepInstruction() { fullCycle(); }

void Korchip::runBatch(const uint8_t *filter, const std::atomic<int32_t> &stop, uint32_t &pc) {
    uint32_t *r = regs_.word;
    if (decodedLayout_ != layout())
        flushDecoded();
    r[RW_NPSW] = r[RW_PSW];
    pc = r[RW_PC];
    // Only PSW (beyond its flags) and the interrupt requests change whether the next
    // instruction needs the full cycle; inside a batch only the full cycle and a change of PSW
    // request or tick anything.
    bool attention = needsAttention();
    for (;;) {
        if (attention) {
            fullCycle();
            pc = r[RW_PC];
            if (filter[pc & 0xFFFF] || stop.load(std::memory_order_relaxed))
                return;
            attention = needsAttention();
        } else {
            if (runDecoded(filter, stop, pc) == BatchEnd::Stopped)
                return;
            attention = true;
        }
    }
}

// The plain path: the scalar part, the executor of the class, then the ALU latch (the scalar
// result reaches its target unless the instruction itself changed that register).
void Korchip::execute(uint32_t w, uint32_t w2, Class cls) {
    uint32_t *r = regs_.word;
    aluTarget_ = -1;
    if (cls != Class::Vector && (w & kScalarActive))
        scalarPart(w);
    const int t = aluTarget_;
    if (t < 0)
        return executeClass(w, w2, cls);
    const uint32_t before = r[t];
    executeClass(w, w2, cls);
    if (r[t] == before)
        r[t] = aluLatch_;
}

void Korchip::executeClass(uint32_t w, uint32_t w2, Class cls) {
    switch (cls) {
    case Class::LoadStore:
        return execLoadStore(w, w2);
    case Class::Vector: {
        vectorCount_ = field::repeat.of(w);
        savedInUse_ = false;
        if (field::subclass.of(w) & 1)
            execVecData(w, w2);
        else if (field::ramOperand.of(w)) {
            if (field::direction.of(w))
                throw XILLEGAL_INSTRUCTION();
            execVecWeights(w, w2);
        } else
            execVecCount(w, w2);
        addressPartDone_ = true;
        switch (vecOpOf(w)) {
        case VecOp::Logic:
            execVecLogic(w, w2);
            break;
        case VecOp::Arith:
            execVecArith(w, w2);
            break;
        case VecOp::Save:
            execVecSave(w, w2);
            break;
        case VecOp::Mask:
            execVecMask(w, w2);
            break;
        case VecOp::Sum:
            execVecSum(w, w2);
            break;
        case VecOp::None:
            execVecNone(w, w2);
            break;
        }
        if (field::wtw.of(w))
            execWeightsToWork(w, w2);
        savedInUse_ = false;
        return;
    }
    case Class::Jump:
        return execJump(w, w2);
    case Class::Return:
        return execReturn(w, w2);
    case Class::LoadStoreLong:
        return execLoadStoreLong(w, w2);
    case Class::Move:
        return execMove(w, w2);
    case Class::AddrArith:
        return execAddrArith(w, w2);
    case Class::Skip:
        return execSkip(w, w2);
    case Class::PswBits:
        return execPswBits(w, w2);
    case Class::LoadConst:
        return execLoadConst(w, w2);
    case Class::AddrArithLong:
        return execAddrArithLong(w, w2);
    case Class::SkipLong:
        return execSkipLong(w, w2);
    case Class::JumpLong:
        return execJumpLong(w, w2);
    case Class::Illegal:
        break;
    }
    throw XILLEGAL_INSTRUCTION();
}
