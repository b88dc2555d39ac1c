// The call sequences of the run-time library's routines.
//
// The stack grows upwards and the stack pointer addresses the first free word. Arguments are
// pushed through a pointer register copied from the stack pointer, results fetched back through
// one the same way; single words travel in gr7. Each sequence keeps the stack contract of the
// routines it calls, so the stack pointer is back where it was once the sequence ends. A 64-bit
// sequence asked for a one-word type (or the reverse) ends the compilation: its caller would go
// on to read a result that nothing wrote.

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/LoadStore.h"

namespace QOR::ICI::KV {

namespace {

constexpr BankType bankNone = 0, bankAddressGeneral = 6;
constexpr Reg sp = ProcessorSpecificKV2103::regStackPointer;
constexpr Reg gr7 = ProcessorSpecificKV2103::regGr7;

} // namespace

// t = SP; SP += words: the pointer register t then pushes the arguments.
Reg InstGenerator_KV2103::openArguments(int words, Expr src, unsigned comment) const {
    Reg t = getNewRegister(bankAddressGeneral);
    generateInstruction(make<LeftCopy>(t, sp, typePointer, bankAddressGeneral, src, comment));
    generateInstruction(make<AddConst>(sp, sp, number(words), src, comment));
    return t;
}

Operation *InstGenerator_KV2103::pushWord(Reg t, Reg value, Expr src, unsigned comment) const {
    return make<StoreRegIncr>(t, t, value, typeUnsignedInt, bankAddressGeneral, src, comment);
}

// t = SP; second = [--t]; first = [--t]; SP -= words: the two words below the stack pointer,
// the first at the lower address.
void InstGenerator_KV2103::fetchResults(Reg t, Reg first, Reg second, int words, Expr src,
                                        unsigned comment) const {
    generateInstruction(make<LeftCopy>(t, sp, typePointer, bankAddressGeneral, src, comment));
    generateInstruction(
        make<LoadRegDecr>(t, t, second, typeUnsignedInt, bankAddressGeneral, src, comment));
    generateInstruction(
        make<LoadRegDecr>(t, t, first, typeUnsignedInt, bankAddressGeneral, src, comment));
    generateInstruction(make<SubConst>(sp, sp, number(words), src, comment));
}

void InstGenerator_KV2103::generateCall21(const std::string &name, Reg result, Reg a1, Reg a2,
                                          Expr src, unsigned comment) const {
    Expr label = routine(name);
    generateInstruction(
        make<CallPushPush>(label, typeUnsignedInt, bankAddressGeneral, gr7, a1, a2, src, comment));
    generateInstruction(
        make<LeftCopy>(result, gr7, typeUnsignedInt, bankAddressGeneral, src, comment));
}

void InstGenerator_KV2103::generateCall21Prim(const std::string &name, Reg result, Reg a1, Reg a2,
                                              bool setFlags, Expr src, unsigned comment) const {
    primCall(name, result, {a1, a2}, setFlags, src, comment);
}

void InstGenerator_KV2103::generateCall41Prim(const std::string &name, Reg result, Reg a1, Reg a2,
                                              Reg a3, Reg a4, bool setFlags, Expr src,
                                              unsigned comment) const {
    primCall(name, result, {a1, a2, a3, a4}, setFlags, src, comment);
}

// The routine finds its arguments above the old stack pointer and leaves the stack pointer
// above them; the caller takes them off.
void InstGenerator_KV2103::primCall(const std::string &name, Reg result,
                                    std::initializer_list<Reg> args, bool setFlags, Expr src,
                                    unsigned comment) const {
    const int words = int(args.size());
    Expr label = routine(name);
    Reg t = openArguments(words, src, comment);
    for (Reg arg : args)
        generateInstruction(pushWord(t, arg, src, comment));
    generateInstruction(
        make<Call>(label, typeUnsignedInt, bankAddressGeneral, gr7, 0, src, comment));
    generateInstruction2(make<SubConst>(sp, sp, number(words), src, comment),
                         make<RightCopy>(result, gr7, src, comment));
    if (setFlags)
        generateInstruction(make<Flags>(gr7, typeUnsignedInt, src, comment));
}

void InstGenerator_KV2103::generateCall22(Type type, const std::string &name, Reg r1, Reg r2,
                                          Reg a1, Reg a2, Expr src, unsigned comment) const {
    Expr label = routine(name);
    Reg t = openArguments(2, src, comment);
    generateInstruction(pushWord(t, a1, src, comment));
    generateInstruction(pushWord(t, a2, src, comment));
    generateInstruction(make<Call>(label, type, bankNone, 0, 0, src, comment));
    fetchResults(t, r1, r2, 2, src, comment);
}

// The third word goes in gr7, copied in the same instruction word as the first store.
void InstGenerator_KV2103::generateCall32(Type type, const std::string &name, Reg r1, Reg r2,
                                          Reg a1, Reg a2, Reg a3, Expr src,
                                          unsigned comment) const {
    Expr label = routine(name);
    Reg t = openArguments(2, src, comment);
    generateInstruction2(pushWord(t, a1, src, comment), make<RightCopy>(gr7, a3, src, comment));
    generateInstruction(pushWord(t, a2, src, comment));
    generateInstruction(make<Call>(label, type, bankNone, 0, 0, gr7, src, comment));
    fetchResults(t, r1, r2, 2, src, comment);
}

// The routine writes its result over the second argument.
void InstGenerator_KV2103::generateCall42(Type type, const std::string &name, Reg result, Reg a,
                                          Reg b, Expr src, unsigned comment) const {
    if (sizeOf(type) != 2)
        internalError(name + " needs two-word operands");
    Reg rLow = 0, rHigh = 0, aLow = 0, aHigh = 0, bLow = 0, bHigh = 0;
    mapReg2(result, rLow, rHigh);
    mapReg2(a, aLow, aHigh);
    mapReg2(b, bLow, bHigh);
    Expr label = routine(name);
    Reg t = openArguments(4, src, comment);
    for (Reg word : {aLow, aHigh, bLow, bHigh})
        generateInstruction(pushWord(t, word, src, comment));
    generateInstruction(make<Call>(label, type, bankNone, 0, 0, src, comment));
    fetchResults(t, rLow, rHigh, 4, src, comment);
}

void InstGenerator_KV2103::generateCall11(Type resultType, const std::string &name, Reg result,
                                          Reg arg, Type argType, BankType argBank, Expr src,
                                          unsigned comment) const {
    if (sizeOf(resultType) != 1 || sizeOf(argType) != 1)
        internalError(name + " needs one-word operands");
    Reg r = mapReg(result), x = mapReg(arg);
    Expr label = routine(name);
    generateInstruction(make<LeftCopy>(gr7, x, argType, argBank, src, comment));
    generateInstruction(
        make<Call>(label, resultType, bankAddressGeneral, gr7, 0, gr7, src, comment));
    generateInstruction(make<LeftCopy>(r, gr7, resultType, bankAddressGeneral, src, comment));
}

// The routine leaves its 64-bit result pushed; the caller takes it off.
void InstGenerator_KV2103::generateCall12(Type resultType, const std::string &name, Reg result,
                                          Reg arg, Expr src, unsigned comment) const {
    if (sizeOf(resultType) != 2)
        internalError(name + " needs a two-word result");
    Reg rLow = 0, rHigh = 0;
    mapReg2(result, rLow, rHigh);
    Reg x = mapReg(arg);
    Expr label = routine(name);
    generateInstruction(make<RightCopy>(gr7, x, src, comment));
    generateInstruction(make<Call>(label, resultType, bankNone, 0, 0, gr7, src, comment));
    fetchResults(getNewRegister(bankAddressGeneral), rLow, rHigh, 2, src, comment);
}

} // namespace QOR::ICI::KV
