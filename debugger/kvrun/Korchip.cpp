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

} // namespace

Korchip::Korchip(uint32_t bankSize, uint32_t options, KorchipWarning warning)
    : TwoBanks(bankSize), options_(options), warning_(std::move(warning)) {
    regs_.word[RW_PC] = 0xC0000000u;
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

void Korchip::stepInstruction() {
    uint32_t *r = regs_.word;
    aluTarget_ = -1;
    vectorCount_ = 0;
    loadMark_ = false;
    if (r[RW_PSW] & bit(14))
        resultFifo_.reset();
    if (r[RW_PSW] & bit(15))
        weightFifo_.reset();
    r[RW_NPSW] = r[RW_PSW];
    r[RW_NPC] = r[RW_PC];

    const uint32_t pair = jumpAddress_ & ~1u;
    const char *const oddLong = "long instruction at odd address";
    uint32_t w, w2;
    Class cls;
    switch (jumpState_) {
    case 0:
        stepPsw_ = r[RW_PSW];
        if ((options_ & kOddStackCheck) && warning_ && (r[RW_AR0 + 7] & 1))
            warning_(r[RW_PC], "odd stack aligment");
        if ((options_ & kInterrupts) && !(r[RW_PC] & 1)) {
            enterInterrupt();
            if ((stepPsw_ & bit(4)) && !(r[RW_PC] & 1))
                traceTrap();
        }
        w = readWord(r[RW_PC]);
        w2 = readWord(r[RW_PC] + 1);
        execute(w, w2, classOf(w));
        break;
    case 1:
        w = readWord(jumpAddress_ + 1);
        w2 = readWord(jumpAddress_ + 2);
        cls = classOf(w);
        if (wordsOf(cls) == 2 && !(jumpAddress_ & 1))
            throw XILLEGAL_INSTRUCTION(oddLong);
        execute(w, w2, cls);
        jumpState_ = wordsOf(cls) == 2 ? 6 : (jumpAddress_ & 1) ? 5 : 4;
        break;
    case 2:
    case 4:
        w = readWord(pair + 2);
        w2 = readWord(pair + 3);
        cls = classOf(w);
        if (wordsOf(cls) == 2 && jumpState_ == 4 && (jumpAddress_ & 1))
            throw XILLEGAL_INSTRUCTION(oddLong);
        execute(w, w2, cls);
        jumpState_ = wordsOf(cls) == 2 ? 6 : 5;
        break;
    case 5:
        w = readWord(pair + 3);
        cls = classOf(w);
        if (wordsOf(cls) == 2)
            throw XILLEGAL_INSTRUCTION(oddLong);
        execute(w, 0, cls);
        jumpState_ = 6;
        break;
    default:
        throw XINTERNAL_ERROR();
    }

    r[RW_PSW] = r[RW_NPSW];
    if (aluTarget_ >= 0 && r[aluTarget_] == aluBefore_)
        r[aluTarget_] = aluLatch_;
    if (jumpState_ == 6) {
        // The pending jump completes: the target was computed when it executed.
        r[RW_PC] = jumpTarget_;
        jumpState_ = 0;
    }
    tickTimers();
    previousLoadMark_ = loadMark_;
}

void Korchip::execute(uint32_t w, uint32_t w2, Class cls) {
    if (cls != Class::Vector && (w & kScalarActive))
        scalarPart(w);
    if (aluTarget_ >= 0)
        aluBefore_ = regs_.word[aluTarget_];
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
