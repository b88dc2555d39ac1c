// Stand-ins for the chip back end's parts still to be built. The back end itself and its
// options fail as not available; so do the chip generator's operations still to be built
// (loads and stores, branches and comparisons, block copies and inline assembly), which the
// generator's own definitions replace when they land.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/InstGenerator_KV2103.h"

namespace QOR::LCG::KV {

namespace {

constexpr const char *kAbsent = "the chip back end";

} // namespace

KV_STAND_IN Backend *
BackendFactory_KV2103::createBackend(MMF::ChunkPool &, ICI::ProcessorSpecific *,
                                     ICI::InstGenerator *, ICI::InstGenerator_LowCode *,
                                     const char *, SHL::ReportMessage &, HCG::Mangler *) {
    notAvailable(kAbsent);
}
KV_STAND_IN Backend::Options *BackendFactory_KV2103::createBackendOptions(int32_t, bool) {
    notAvailable(kAbsent);
}

} // namespace QOR::LCG::KV

namespace QOR::ICI::KV {

namespace {

// "the chip instruction generator's add" and so on.
std::string absent(const char *operation) {
    return std::string("the chip instruction generator's ") + operation;
}

} // namespace

KV_STAND_IN InstIterator InstGenerator_KV2103::loadRegReg(Spec, Type, Reg, Type, Reg, Type, Reg,
                                                          Expr, bool, unsigned) const {
    notAvailable(absent("loadRegReg"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::loadRegOffset(Spec, Type, Reg, Type, Reg, Expr, Expr,
                                                             bool, unsigned) const {
    notAvailable(absent("loadRegOffset"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::storeRegReg(Spec, Type, Reg, Type, Reg, Type, Reg,
                                                           Expr, bool, unsigned) const {
    notAvailable(absent("storeRegReg"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::storeRegOffset(Spec, Type, Reg, Type, Reg, Expr,
                                                              Expr, bool, unsigned) const {
    notAvailable(absent("storeRegOffset"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::jumpToLabel(Expr, Expr, unsigned) const {
    notAvailable(absent("jumpToLabel"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::jumpToTable(Type, Reg, const JumpTargetList &, Expr,
                                                           unsigned) const {
    notAvailable(absent("jumpToTable"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareEQ(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(absent("compareEQ"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareNE(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(absent("compareNE"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareGT(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(absent("compareGT"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareLT(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(absent("compareLT"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareGE(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(absent("compareGE"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compareLE(Type, Reg, Reg, Reg, Expr,
                                                         unsigned) const {
    notAvailable(absent("compareLE"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branch(Reg, Expr, Expr, Expr, unsigned) const {
    notAvailable(absent("branch"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::memoryCopy(Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(absent("memoryCopy"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::inlineAsm(const std::string &,
                                                         const std::vector<InlineAsmSubst> &, Expr,
                                                         unsigned) const {
    notAvailable(absent("inlineAsm"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::memoryZero(Reg, Expr, Expr, unsigned) const {
    notAvailable(absent("memoryZero"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::compare(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(absent("compare"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchEQ(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(absent("branchEQ"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchNE(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(absent("branchNE"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchGE(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(absent("branchGE"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchGT(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(absent("branchGT"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchLE(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(absent("branchLE"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::branchLT(Type, Reg, Expr, Expr, Expr,
                                                        unsigned) const {
    notAvailable(absent("branchLT"));
}

} // namespace QOR::ICI::KV
