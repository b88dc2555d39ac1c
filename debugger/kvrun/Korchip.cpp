// The emulator's instruction cycle: fetch, the delayed-jump pipeline, interrupts, the trace
// trap, the timers, and the register fields through which instructions name registers.
//
// A jump takes effect after three delay slots: the rest of its word pair and the following word
// pair execute first (jump states 1 or 2, then 4 and 5), and at the end of the last slot
// (state 6) the program counter moves to the target computed when the jump executed.
#include "debugger/kvrun/Korchip.h"

#include <bit>
#include <utility>

namespace {

namespace field = isa::field;

constexpr uint32_t bit(unsigned n) { return 1u << n; }

// The scalar part runs only when one of these bits is set: a shift needs a non-zero amount.
constexpr uint32_t kScalarActive = 0xC7C0;

// Register cells read through a 6-bit field: 29 and 48-63 cannot be read.
constexpr Reg kReadField[64] = {
#define REGISTER_2103(index, readName, writeName, readCell, writeCell) Reg::readCell,
#include "debugger/isa/Registers.def"
};

// Register cells written through a field: PSW and PC go to the next-state register, 30 is
// refused.
constexpr Reg kWriteField[64] = {
#define REGISTER_2103(index, readName, writeName, readCell, writeCell) Reg::writeCell,
#include "debugger/isa/Registers.def"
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
    // An entry is only ever looked up for addresses equal to its index modulo the size, so
    // this tag never matches: every entry starts empty.
    for (uint32_t i = 0; i < kDecodedEntries; ++i)
        decoded_[i].address = i ^ 1;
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
}

bool Korchip::condition(unsigned code) const {
    const bool c = stepPsw_ & 1, v = stepPsw_ & 2, z = stepPsw_ & 4, n = stepPsw_ & 8;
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

} // namespace

inline const Korchip::Decoded &Korchip::decoded(uint32_t address, uint32_t w) {
    Decoded &d = decoded_[address & (kDecodedEntries - 1)];
    if (d.address != address || d.word != w) [[unlikely]]
        decode(d, address, w);
    return d;
}

void Korchip::decode(Decoded &d, uint32_t address, uint32_t w) const {
    d = {};
    d.address = address;
    d.word = w;
    d.cls = fastClass(w);
    d.words = uint8_t(fastWords(w));
    d.scalar = d.cls != Class::Vector && (w & kScalarActive);
    d.form = Form::Executor;
    switch (d.cls) {
    case Class::Skip:
        d.form = Form::Skip;
        break;
    case Class::SkipLong:
        d.form = Form::SkipLong;
        break;
    case Class::Move: {
        const unsigned source = field::r6.of(w), target = field::d6.of(w);
        const Reg from = source <= 47 ? kReadField[source] : Reg::None;
        const Reg to = kWriteField[target];
        if (plainField(source, from) && plainField(target, to)) {
            d.form = Form::Move;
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
            d.form = store ? Form::Store : Form::Load;
            d.from = registerCell(reg).lo;
            d.n = uint8_t(field::digit.of(w));
            d.mode = uint8_t(field::mode.of(w));
        }
        break;
    }
    default:
        break;
    }
}

inline void Korchip::run(const Decoded &d, uint32_t w, uint32_t w2) {
    uint32_t *r = regs_.word;
    if (d.scalar)
        scalarPart(w);
    if (aluTarget_ >= 0)
        aluBefore_ = r[aluTarget_];
    switch (d.form) {
    case Form::Skip:
        r[RW_PC] += 1;
        return;
    case Form::SkipLong:
        r[RW_PC] += 2;
        return;
    case Form::Move:
        r[d.to] = r[d.from];
        recomputeBoundaries();
        r[RW_PC] += 1;
        return;
    case Form::Store:
    case Form::Load: {
        const unsigned n = d.n;
        ShortAddress at;
        if (!shortAddress(d.mode, n, 1, at)) {
            r[RW_PC] += 1;
            return;
        }
        if (d.form == Form::Store) {
            writeWord(at.address, r[d.from]);
            if (at.update)
                ar(n) = at.after;
        } else {
            if (at.update)
                ar(n) = at.after;
            r[d.from] = readWord(at.address);
            loadMark_ = true;
        }
        r[RW_PC] += 1;
        return;
    }
    case Form::Executor:
        break;
    }
    executeClass(w, w2, d.cls);
}

void Korchip::stepInstruction() {
    uint32_t *r = regs_.word;
    aluTarget_ = -1;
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

    // The address of the instruction: PC, or in a delay slot the word after the jump or the
    // pair after the jump's pair.
    const uint32_t pair = jumpAddress_ & ~1u;
    const uint32_t state = jumpState_;
    uint32_t at, w, w2 = 0;
    switch (state) {
    case 0:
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
        at = r[RW_PC];
        w = readWord(at);
        w2 = readWord(at + 1);
        break;
    case 1:
        at = jumpAddress_ + 1;
        w = readWord(at);
        w2 = readWord(at + 1);
        break;
    case 2:
    case 4:
        at = pair + 2;
        w = readWord(at);
        w2 = readWord(at + 1);
        break;
    case 5:
        at = pair + 3;
        w = readWord(at);
        break;
    default:
        throw XINTERNAL_ERROR();
    }

    const Decoded *d = decoding_ ? &decoded(at, w) : nullptr;
    const unsigned words = d ? d->words : fastWords(w);
    // A two-word instruction in a delay slot must start a word pair.
    if (words == 2 &&
        ((state == 1 && !(jumpAddress_ & 1)) || (state == 4 && (jumpAddress_ & 1)) || state == 5))
        throw XILLEGAL_INSTRUCTION("long instruction at odd address");
    if (d)
        run(*d, w, w2);
    else
        execute(w, w2, fastClass(w));
    // An executor in a delay slot cannot start a jump (it throws first), so the state read
    // before it still holds.
    switch (state) {
    case 1:
        jumpState_ = words == 2 ? 6 : (jumpAddress_ & 1) ? 5 : 4;
        break;
    case 2:
    case 4:
        jumpState_ = words == 2 ? 6 : 5;
        break;
    case 5:
        jumpState_ = 6;
        break;
    default:
        break;
    }

    r[RW_PSW] = r[RW_NPSW];
    if (aluTarget_ >= 0 && r[aluTarget_] == aluBefore_)
        r[aluTarget_] = aluLatch_;
    if (jumpState_ == 6) {
        // The pending jump completes: the target was computed when it executed.
        r[RW_PC] = jumpTarget_;
        jumpState_ = 0;
    }
    if (r[RW_PSW] & (0xFu << 16))
        tickTimers();
    previousLoadMark_ = loadMark_;
}

void Korchip::execute(uint32_t w, uint32_t w2, Class cls) {
    if (cls != Class::Vector && (w & kScalarActive))
        scalarPart(w);
    if (aluTarget_ >= 0)
        aluBefore_ = regs_.word[aluTarget_];
    executeClass(w, w2, cls);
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
