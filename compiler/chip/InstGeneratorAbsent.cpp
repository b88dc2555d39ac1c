// Stand-ins for the chip generator's operations still to be built: loads and stores, branches
// and comparisons, arithmetic, shifts, multiplication and division, conversions, block copies
// and inline assembly. Each fails the step that needs it; the generator's own definitions
// replace them when they land.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/chip/InstGenerator_KV2103.h"

namespace QOR::ICI::KV {

namespace {

constexpr const char *kAbsent = "the chip instruction generator's remaining operations";

} // namespace

KV_STAND_IN InstIterator InstGenerator_KV2103::loadRegReg(Spec, Type, Reg, Type, Reg, Type, Reg,
                                                          Expr, bool, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::loadRegOffset(Spec, Type, Reg, Type, Reg, Expr, Expr,
                                                             bool, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::storeRegReg(Spec, Type, Reg, Type, Reg, Type, Reg,
                                                           Expr, bool, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::storeRegOffset(Spec, Type, Reg, Type, Reg, Expr,
                                                              Expr, bool, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::jumpToLabel(Expr, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::jumpToTable(Type, Reg, const JumpTargetList &, Expr,
                                                           unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareEQ(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareNE(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareGT(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareLT(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareGE(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareLE(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branch(Reg, Expr, Expr, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::add(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::sub(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::mul(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::div(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::mod(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::LSL(Type, Reg, Reg, Type, Reg, Expr,
                                                   unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::LSR(Type, Reg, Reg, Type, Reg, Expr,
                                                   unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::ASR(Type, Reg, Reg, Type, Reg, Expr,
                                                   unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::ASL(Type, Reg, Reg, Type, Reg, Expr,
                                                   unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::neg(Type, Reg, Reg, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::makeNot(Type, Reg, Reg, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::convert(Spec, Type, Reg, Reg, Type, Expr,
                                                       unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::convertSpec(Spec, Type, Reg, Reg, Type, Spec, Expr,
                                                           unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::memoryCopy(Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::inlineAsm(const std::string &,
                                                         const std::vector<InlineAsmSubst> &, Expr,
                                                         unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::memoryZero(Reg, Expr, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::addImm(Type, Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::subImm(Type, Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::mulImm(Type, Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::LSLImm(Type, Reg, Reg, Type, Expr, Expr,
                                                      unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::LSRImm(Type, Reg, Reg, Type, Expr, Expr,
                                                      unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::ASRImm(Type, Reg, Reg, Type, Expr, Expr,
                                                      unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::ASLImm(Type, Reg, Reg, Type, Expr, Expr,
                                                      unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::divImm(Type, Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::modImm(Type, Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compare(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchEQ(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchNE(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchGE(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchGT(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchLE(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(kAbsent);
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchLT(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(kAbsent);
}

} // namespace QOR::ICI::KV
