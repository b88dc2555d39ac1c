// The chip's low-code instruction generator: each generate operation of the generator interface
// expands into chip operations inserted before the insertion point, or into calls of the run-time
// library's routines where the chip has no instruction for the job.
//
// High-code registers are mapped to chip registers through the base class's register table (a
// two-word value becomes a pair, low word first). The generator also knows the pseudo-register
// variables: globals whose assembler labels name a chip register, which the loads and stores
// reach as the register itself. A generate operation that meets an operand type it cannot
// expand, or a register the table cannot map, ends the compilation with an internal error rather
// than leaving its result undefined.

#pragma once

#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/InstGenerator.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace QOR::ICI::KV {

// One row of the pseudo-register tables: the label, the register, the only type it is accessed
// with, and the access bits (1 read, 2 write).
struct PseudoRegRow {
    const char *label;
    Reg reg;
    Type type;
    uint32_t access;
};

// The variables of every chip, and those of the second generation only.
extern const PseudoRegRow pr[59];
extern const PseudoRegRow pr2105[16];

// The type of one word of a two-word integer: int for the signed ones, else unsigned int.
Type getHalfType(Type type);

// The signed-digit form of a multiplier given as decimal text (read modulo 2^64, then cut to
// width bits): digit k of the width zeros in digits becomes -1, 0 or +1 so that the sum of digit k
// times 2^k is the multiplier modulo 2^width. Answers the number of non-zero digits.
int multiplierAnalysis(int width, const char *text, std::vector<int> &digits);

class InstGenerator_KV2103 : public InstGenerator_LowCode {
public:
    struct PseudoRegVar {
        Reg reg = 0;
        Type type = 0;
        uint32_t access = 0;
    };
    using PseudoRegMap = std::map<std::string, PseudoRegVar>;

    InstGenerator_KV2103(OperationKind kind, ProcessorSpecificKV2103 *processor);

#define INST_GEN_OP(name, parameters) InstIterator name parameters const override;
#include "compiler/ici/InstGeneratorOps.def"
#undef INST_GEN_OP
#define LOW_CODE_OP(name, parameters) InstIterator name parameters const override;
#include "compiler/ici/LowCodeOps.def"
#undef LOW_CODE_OP

    const PseudoRegMap &pseudoRegisters() const { return pseudoRegs; }
    ProcessorSpecificKV2103 *chip() const { return processor; }

    // The call sequences of the run-time routines. Registers are chip registers, except the
    // high-code registers of generateCall42, generateCall11 and generateCall12.
    void generateCall21(const std::string &name, Reg result, Reg a1, Reg a2, Expr src,
                        unsigned comment) const;
    void generateCall21Prim(const std::string &name, Reg result, Reg a1, Reg a2, bool setFlags,
                            Expr src, unsigned comment) const;
    void generateCall41Prim(const std::string &name, Reg result, Reg a1, Reg a2, Reg a3, Reg a4,
                            bool setFlags, Expr src, unsigned comment) const;
    void generateCall22(Type type, const std::string &name, Reg r1, Reg r2, Reg a1, Reg a2,
                        Expr src, unsigned comment) const;
    void generateCall32(Type type, const std::string &name, Reg r1, Reg r2, Reg a1, Reg a2, Reg a3,
                        Expr src, unsigned comment) const;
    void generateCall42(Type type, const std::string &name, Reg result, Reg a, Reg b, Expr src,
                        unsigned comment) const;
    void generateCall11(Type resultType, const std::string &name, Reg result, Reg arg, Type argType,
                        BankType argBank, Expr src, unsigned comment) const;
    void generateCall12(Type resultType, const std::string &name, Reg result, Reg arg, Expr src,
                        unsigned comment) const;

    // The high word of the 64-bit product of two one-word integers, and of one and a constant.
    InstIterator mulHigh(Type type, Reg dst, Reg a, Reg b, Expr src, unsigned comment) const;
    InstIterator mulImmHigh(Type type, Reg dst, Reg source, Expr imm, Expr src,
                            unsigned comment) const;

    // Pushes the parameter block of a call and answers its size in words.
    int generateCallParams(const ParamList &params, Expr src, unsigned comment) const;
    // Takes the block off the stack and copies the result out of the result registers.
    void generateAfterCall(Type retType, Reg result, unsigned words, Expr src,
                           unsigned comment) const;

    // Loads and stores of pseudo-register variables, as copies of their registers: true when the
    // access is one and has been generated, false with nothing generated otherwise.
    bool loadSpecVar(Spec spec, Type type, Reg dst, Reg base, Expr offset, Expr src,
                     unsigned comment) const;
    bool storeSpecVar(Spec spec, Type type, Reg value, Reg base, Expr offset, Expr src,
                      unsigned comment) const;
    // The bit field of a memory spec: taken out of the word(s) loaded into reg, and merged from
    // value into the container's word(s).
    void specLoad(Spec spec, Type type, Reg reg, Expr src, unsigned comment) const;
    void specStore(Spec spec, Type type, Reg value, Reg container, Expr src,
                   unsigned comment) const;

protected:
    // The store size of an operand type in words; the type must be one of the table's.
    int sizeOf(Type type) const;
    bool isFloatType(Type type) const;
    bool isPointerType(Type type) const;
    // The chip register(s) of a high-code register; a register the table cannot map as asked
    // is an internal error.
    Reg mapReg(Reg high) const;
    void mapReg2(Reg high, Reg &low, Reg &highWord) const;
    // The expression table of the function being generated, and a number interned there.
    ExprTab &exprTab() const;
    Expr number(int value) const;
    // The label of a run-time routine, declared once to the unit as an external label.
    Expr routine(const std::string &name) const;
    // An operation made in the generator's arena.
    template <class Kind, class... Args> Kind *make(Args... args) const {
        return new (*getInstrArena()) Kind(*getInstrArena(), args...);
    }
    // Ends the compilation: a generate operation was asked for what it cannot expand.
    [[noreturn]] static void internalError(const std::string &what);

    // Arithmetic, shifts, multiplication, division and conversions.
    Reg newTemp(Type type, Reg *chipReg = nullptr) const;
    template <class Kind>
    bool addOrSubWords(Type type, Reg dst, Reg a, Reg b, Expr src, unsigned comment) const;
    InstIterator withConstant(InstIterator (InstGenerator::*registerForm)(Type, Reg, Reg, Reg, Expr,
                                                                          unsigned) const,
                              Type type, Reg dst, Reg source, Expr imm, bool constantFirst,
                              Expr src, unsigned comment) const;
    InstIterator shiftByRegister(int which, Type type, Reg dst, Reg source, Type countType,
                                 Reg count, Expr src, unsigned comment) const;
    InstIterator shiftByNumber(uint32_t kind, Type type, Reg dst, Reg source, Expr count, Expr src,
                               unsigned comment) const;
    void multiplyChain(Type type, Reg dst, Reg source, const std::vector<int> &digits, Expr src,
                       unsigned comment) const;
    InstIterator callArithmetic(const char *name, Type type, Reg dst, Reg a, Reg b, Expr src,
                                unsigned comment) const;
    void bitFieldTail(Spec spec, Type type, Reg dst, Expr src, unsigned comment) const;

private:
    void fillPseudoRegs();
    Reg openArguments(int words, Expr src, unsigned comment) const;
    Operation *pushWord(Reg t, Reg value, Expr src, unsigned comment) const;
    void fetchResults(Reg t, Reg first, Reg second, int words, Expr src, unsigned comment) const;
    void primCall(const std::string &name, Reg result, std::initializer_list<Reg> args,
                  bool setFlags, Expr src, unsigned comment) const;
    template <class Kind>
    InstIterator bitLogic(Type type, Reg dst, Reg a, Reg b, Expr src, unsigned comment) const;
    using RegisterForm = InstIterator (InstGenerator::*)(Type, Reg, Reg, Reg, Expr, unsigned) const;
    template <class Kind>
    InstIterator bitLogicImm(RegisterForm registerForm, Type type, Reg dst, Reg a, Expr imm,
                             Expr src, unsigned comment) const;

    // Loads and stores: the pseudo-register variable an access names, if any; the address of a
    // two-word access, and of base + index, in a fresh address register; the offset of a
    // two-word value's high word; an access at base + offset in the forms of its direction; the
    // container merged with a bit field.
    const PseudoRegVar *pseudoVariable(Spec spec, Type type, Reg base, Expr offset,
                                       uint32_t access) const;
    Reg wordAddress(Reg base, Expr offset, bool markVolatile, Expr src, unsigned comment) const;
    Reg indexedAddress(Reg base, Reg index, Type indexType, Reg &indexCopy, Expr src,
                       unsigned comment) const;
    Expr highWordOffset(Type baseType, Expr offset) const;
    struct AccessForms;
    void accessRegOffset(const AccessForms &forms, Type type, Reg reg, Type baseType, Reg base,
                         Expr offset, bool markSetUp, bool isVolatile, Expr src,
                         unsigned comment) const;
    template <class LoadContainer>
    Reg mergeField(Spec spec, Type type, Reg value, const LoadContainer &loadContainer, Expr src,
                   unsigned comment) const;
    // Branches: a conditional jump of a branch kind and the jump to the other successor, and
    // whether a type compares on the signed conditions.
    InstIterator conditionalJump(unsigned kind, Expr taken, Expr notTaken, Expr src,
                                 unsigned comment) const;
    bool comparesSigned(Type type) const;
    // An ordered comparison into a result register: the compare sets the flags, and the branch on
    // that register that follows it tests them with the comparison's condition.
    InstIterator orderedCompare(bool less, bool orEqual, Type type, Reg dst, Reg a, Reg b, Expr src,
                                unsigned comment) const;
    // The word count of a block copy or zeroing.
    long wordCount(Expr count) const;

    ProcessorSpecificKV2103 *processor;
    PseudoRegMap pseudoRegs;
    // The result register of the last ordered comparison and the branch kind that tests it.
    mutable Reg pendingCompare_ = 0;
    mutable unsigned pendingKind_ = 0;
};

} // namespace QOR::ICI::KV
