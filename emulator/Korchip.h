// Korchip: the instruction-level emulator of the first-generation core (KV2103, KV2104 mode).
//
// One call of `stepInstruction` executes one instruction: the fetch of two words, the scalar
// part that most words carry in their low 16 bits, the address-unit or vector operation, the
// delayed-jump pipeline (three delay slots), interrupts, the trace trap and the timers. Faults
// are exceptions of the `XBASE` family or thrown constant texts; the emulator never stops by
// itself. The class is final so that the executors, virtual as the interface lists them, are
// called directly from the instruction loop.
//
// Instructions are decoded once into a direct-mapped cache indexed by address. An entry holds
// the handler that runs it, its register slots and its pre-decoded scalar part, and a pointer to
// its two words in host memory; it is checked against those words on every fetch, so any write
// to code memory (also through `storage`) makes it miss. Moving the area boundaries empties the
// cache. `runBatch` runs instructions back to back: while nothing needs the per-instruction
// bookkeeping (FIFO resets, interrupts, the trace trap, timers, the warning checks) it skips it,
// watching one flag that is recomputed only when PSW or the interrupt requests change.
#pragma once

#include "emulator/Registers.h"
#include "emulator/TwoBanks.h"
#include "emulator/VectorStore.h"
#include "isa/InstructionSet.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// Holds the flag set once the address (transfer) part of a vector instruction has executed.
class CDecoder {
public:
    bool addressPartDone() const { return addressPartDone_; }

protected:
    bool addressPartDone_ = false;
};

// Receives (program counter, text) for the checks the options enable.
using KorchipWarning = std::function<void(uint32_t pc, const char *text)>;

class Korchip final : public CDecoder, public TwoBanks {
public:
    enum Options : uint32_t {
        kOddStackCheck = 2,   // warn when AR7 is odd before an instruction
        kInterrupts = 4,      // service interrupts and the trace trap
        kSiliconBugCheck = 8, // warn about silicon bug 4
        kKV2104 = 0x10,       // KV2104 address modes and register fields
    };

    // Instruction classes of the first word, from the instruction set's class table.
    using Class = isa::InstrClass;
    static Class classOf(uint32_t word) { return isa::classify(word).cls; }
    static unsigned wordsOf(Class c) { return isa::classWords(c); }

    Korchip(uint32_t bankSize, uint32_t options, KorchipWarning warning);

    // Instruction executors (w the first word, w2 the word after it).
    virtual void execLoadStore(uint32_t w, uint32_t w2);
    virtual void execLoadStoreLong(uint32_t w, uint32_t w2);
    virtual void execMove(uint32_t w, uint32_t w2);
    virtual void execLoadConst(uint32_t w, uint32_t w2);
    virtual void execPswBits(uint32_t w, uint32_t w2);
    virtual void execAddrArith(uint32_t w, uint32_t w2);
    virtual void execAddrArithLong(uint32_t w, uint32_t w2);
    virtual void execSkip(uint32_t w, uint32_t w2);
    virtual void execSkipLong(uint32_t w, uint32_t w2);
    virtual void execJump(uint32_t w, uint32_t w2);
    virtual void execJumpLong(uint32_t w, uint32_t w2);
    virtual void execReturn(uint32_t w, uint32_t w2);
    virtual void execVecData(uint32_t w, uint32_t w2);
    virtual void execVecWeights(uint32_t w, uint32_t w2);
    virtual void execVecCount(uint32_t w, uint32_t w2);
    virtual void execVecLogic(uint32_t w, uint32_t w2);
    virtual void execVecArith(uint32_t w, uint32_t w2);
    virtual void execVecMask(uint32_t w, uint32_t w2);
    virtual void execVecSave(uint32_t w, uint32_t w2);
    virtual void execVecSum(uint32_t w, uint32_t w2);
    virtual void execVecNone(uint32_t w, uint32_t w2);
    virtual void execWeightsToWork(uint32_t w, uint32_t w2);
    virtual const char *banner() const;
    virtual ~Korchip();
    virtual void stepInstruction();
    virtual int requestInterrupt(unsigned n);
    virtual void resetResultFifo();
    virtual void resetWeightFifo();
    virtual void tickTimers();
    virtual void setPC(uint32_t pc);
    // Changes the options given at construction; the decoded instructions are dropped, since
    // the KV2104 mode decodes address forms differently.
    void setOptions(uint32_t options) {
        options_ = options;
        flushDecoded();
    }
    uint32_t options() const { return options_; }
    virtual uint32_t getPC() const { return regs_.word[RW_PC]; }

    // Whether instructions run from the decoded cache (the default) or each one is decoded
    // again by its executor; both give the same results.
    void setDecoding(bool on) { decoding_ = on; }

    // Runs instructions until the PC after one has its byte set in `filter` (64K bytes, indexed
    // by the low 16 bits of the address) or `stop` is raised. `pc` holds the PC after the last
    // instruction that completed, also when one faults (the fault propagates).
    void runBatch(const uint8_t *filter, const std::atomic<int32_t> &stop, uint32_t &pc);

    RegisterFile &registers() { return regs_; }
    const RegisterFile &registers() const { return regs_; }
    uint32_t jumpState() const { return jumpState_; }
    const CRFIFO &resultFifo() const { return resultFifo_; }
    const CWFIFO &weightFifo() const { return weightFifo_; }
    const CRAM &vectorRam() const { return ram_; }
    const WeightMatrix &shadowMatrix() const { return shadow_; }
    const WorkMatrix &workMatrix() const { return work_; }

    // Element-wise helpers of the vector unit, exposed for their tables of cases.
    static uint64_t threshold(uint64_t v, uint64_t f);
    static uint64_t saturate(uint64_t v, uint64_t f);
    static uint64_t segmentedAdd(uint64_t a, uint64_t b, uint64_t tops);

private:
    // The scalar part of a decoded entry: none, an addition run from the entry (setting the
    // flags or not), or any other operation run by `scalarPart`.
    enum class Scalar : uint8_t { None, Add, AddQuiet, Generic };
    struct Decoded;
    // Runs the entry with `w2` as its second word while PC is `pc`; returns the PC after it.
    using Handler = uint32_t (*)(Korchip &, const Decoded &, uint32_t w2, uint32_t pc);
    // One cache line each, so that a lookup touches one line.
    struct alignas(64) Decoded {
        uint32_t address;
        uint32_t word, word2; // the word and the one after it, as decoded
        const uint32_t *host; // where they are in host memory
        Handler handler;
        Class cls;
        uint8_t words;
        uint8_t inlined;  // 1 + the index of the handler in the batch loop's inlined forms, or 0
        uint8_t from, to; // Move: word slots; Store, Load: `from` the register's slot
        uint8_t n;        // Store, Load, jumps: the address register
        bool call;        // jumps: a call
        uint16_t holds;   // jumps: bit f set when the condition holds for flags f (PSW 3-0)
        // Scalar addition: target slot, A = r[a] & aAnd, B = (r[b] & bAnd) ^ bXor, carry in
        // (PSW & cAnd) | cOr; whether it writes the target.
        uint8_t t, a, b, cAnd, cOr;
        bool writes;
        uint32_t aAnd, bAnd, bXor;
    };
    static constexpr uint32_t kDecodedEntries = 1u << 13;

    void fullCycle();
    // Why a run from the decoded cache returned: a marked PC or a stop request, or an
    // instruction that needs the full cycle next.
    enum class BatchEnd : uint8_t { Stopped, Attention };
    BatchEnd runDecoded(const uint8_t *filter, const std::atomic<int32_t> &stop, uint32_t &done);
    const Decoded *findDecoded(uint32_t address);
    bool runGeneric(const Decoded &d, uint32_t second, uint32_t &pc);
    static constexpr uint8_t inlinedIndex(Handler h);
    Class runPlain(uint32_t at, uint32_t state, bool longIllegal, unsigned &words);
    Class runAtPC(uint32_t &pc, bool decoding);
    Class runDelaySlot(uint32_t state, uint32_t &pc, bool decoding);
    const Decoded *lookup(uint32_t address);
    const Decoded *refill(Decoded &d, uint32_t address);
    void decode(Decoded &d, uint32_t address, uint32_t w, uint32_t w2) const;
    void flushDecoded();
    bool needsAttention() const;
    template <Scalar K> bool addPart(const Decoded &d, uint32_t &result);
    template <Scalar K, typename Op> void direct(const Decoded &d, Op op);
    template <Scalar K, typename Op> void latched(const Decoded &d, Op op);
    template <Scalar K>
    static uint32_t runSkip(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc);
    template <unsigned F, bool Flags>
    static uint32_t runSkipAdd(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc);
    template <Scalar K>
    static uint32_t runSkipLong(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc);
    template <Scalar K>
    static uint32_t runMove(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc);
    template <Scalar K, unsigned Mode>
    static uint32_t runStore(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc);
    template <Scalar K, unsigned Mode>
    static uint32_t runLoad(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc);
    template <Scalar K, unsigned Mode>
    static uint32_t runJump(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc);
    template <Scalar K, unsigned Mode>
    static uint32_t runJumpLong(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc);
    template <Scalar K>
    static uint32_t runExecutor(Korchip &c, const Decoded &d, uint32_t w2, uint32_t pc);
    void execute(uint32_t w, uint32_t w2, Class cls);
    void executeClass(uint32_t w, uint32_t w2, Class cls);
    void scalarPart(uint32_t w);
    void scalarShift(uint32_t w, uint32_t x);
    void scalarMultiply(uint32_t w, uint32_t x, unsigned t, unsigned kind);
    void setFlags(bool c, bool v, bool z, bool n);
    bool condition(unsigned code) const;
    static bool conditionHolds(unsigned code, uint32_t psw);
    template <bool Long, unsigned Mode> void jumpFrom(const Decoded &d, uint32_t w2, uint32_t j);
    void saveReturn(uint32_t pair);
    void enterInterrupt();
    void traceTrap();
    void startJump(uint32_t w, uint32_t w2, bool isLong);
    void finishJump(uint32_t target, unsigned words);

    const TRegister &readField(unsigned id);
    const TRegister &writeField(unsigned id);
    // Parts the address-unit executors share, inline in their file.
    const TRegister &transferCell(unsigned r, bool store);
    void transfer(const TRegister &cell, bool store, unsigned n, uint32_t address, uint32_t after,
                  bool update);
    void addressArith(uint32_t w, uint32_t operand, unsigned words);
    void recomputeBoundaries();
    uint32_t &ar(unsigned n) { return regs_.word[RW_AR0 + n]; }
    uint32_t &gr(unsigned n) { return regs_.word[RW_GR0 + n]; }
    // The address of a one-word transfer in address mode `mode` (bits 28-26) through ar(n) and
    // gr(n) of a cell `width` words wide, the value ar(n) takes after it and whether it takes
    // one. False for the mode that is no transfer on this chip: the instruction only moves on.
    struct ShortAddress {
        uint32_t address, after;
        bool update;
    };
    bool shortAddress(unsigned mode, unsigned n, uint32_t width, ShortAddress &a) {
        a = {ar(n), ar(n), true};
        switch (mode) {
        case 0:
            a.address = gr(n);
            a.update = false;
            break;
        case 1:
            a.address = a.after = ar(n) + gr(n);
            break;
        case 2:
            a.address = a.after = gr(n);
            break;
        case 3:
            if (!(options_ & kKV2104))
                return false;
            a.address = ar(n) + gr(n);
            a.update = false;
            break;
        case 4:
            a.update = false;
            break;
        case 5:
            a.after = ar(n) + gr(n);
            break;
        case 6:
            a.address = a.after = ar(n) - width;
            break;
        default:
            a.after = ar(n) + width;
            break;
        }
        return true;
    }

    // Vector unit.
    struct VectorAddress {
        uint32_t first;
        int32_t step;
    };
    enum class VecOp : uint8_t { Logic, Arith, Save, Mask, Sum, None };
    static VecOp vecOpOf(uint32_t w);
    unsigned vecSources(uint32_t w, unsigned sources[3]) const;
    VectorAddress vecAddress(uint32_t w);
    template <typename Element> void vecStream(uint32_t w, Element element);
    void vecUpdateAddress(uint32_t w, uint32_t pairs);
    unsigned vecCheck(const unsigned *sources, unsigned n);
    void vecFetch(const unsigned *sources, unsigned n, unsigned i, uint64_t value[5]);
    CFIFO &afifo() { return savedInUse_ ? static_cast<CFIFO &>(savedFifo_) : resultFifo_; }
    uint64_t popWeight();
    void pushPendingWeight();
    void ftw();
    uint64_t weighted(uint64_t x) const;
    uint64_t reg64(Reg reg) const { return regs_.get64(reg); }

    RegisterFile regs_;
    uint32_t options_;
    KorchipWarning warning_;
    bool decoding_ = true;
    std::unique_ptr<Decoded[]> decoded_;
    uint32_t decodedLayout_ = 0; // the boundary layout the cache's host pointers belong to

    uint32_t jumpState_ = 0;
    uint32_t jumpAddress_ = 0;
    uint32_t jumpTarget_ = 0;
    uint32_t stepPsw_ = 0;
    int aluTarget_ = -1; // word slot of the GR register the scalar result goes to, or -1
    uint32_t aluLatch_ = 0;
    bool loadMark_ = false;
    bool previousLoadMark_ = false;
    bool boundaryMark_ = false;
    bool traceToggle_ = false;

    uint32_t vectorCount_ = 0;
    bool dataAvailable_ = false;
    uint32_t dataBase_ = 0;
    int32_t dataStep_ = 0;
    bool ramWritten_ = false;
    bool savedInUse_ = false;
    CRFIFO resultFifo_;
    CRFIFO savedFifo_;
    CWFIFO weightFifo_;
    CRAM ram_;
    WeightMatrix shadow_;
    WorkMatrix work_;
};
