// Stand-ins for the chip back end's parts still to be built. The back end itself and its
// options fail as not available; so do the chip generator's operations still to be built
// (arithmetic, shifts, multiplication and division, conversions), which the generator's own
// definitions replace when they land.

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

KV_STAND_IN InstIterator InstGenerator_KV2103::add(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(absent("add"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::sub(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(absent("sub"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::mul(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(absent("mul"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::div(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(absent("div"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::mod(Type, Reg, Reg, Reg, Expr, unsigned) const {
    notAvailable(absent("mod"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::LSL(Type, Reg, Reg, Type, Reg, Expr,
                                                   unsigned) const {
    notAvailable(absent("LSL"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::LSR(Type, Reg, Reg, Type, Reg, Expr,
                                                   unsigned) const {
    notAvailable(absent("LSR"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::ASR(Type, Reg, Reg, Type, Reg, Expr,
                                                   unsigned) const {
    notAvailable(absent("ASR"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::ASL(Type, Reg, Reg, Type, Reg, Expr,
                                                   unsigned) const {
    notAvailable(absent("ASL"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::neg(Type, Reg, Reg, Expr, unsigned) const {
    notAvailable(absent("neg"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::makeNot(Type, Reg, Reg, Expr, unsigned) const {
    notAvailable(absent("makeNot"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::convert(Spec, Type, Reg, Reg, Type, Expr,
                                                       unsigned) const {
    notAvailable(absent("convert"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::convertSpec(Spec, Type, Reg, Reg, Type, Spec, Expr,
                                                           unsigned) const {
    notAvailable(absent("convertSpec"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::addImm(Type, Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(absent("addImm"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::subImm(Type, Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(absent("subImm"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::mulImm(Type, Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(absent("mulImm"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::LSLImm(Type, Reg, Reg, Type, Expr, Expr,
                                                      unsigned) const {
    notAvailable(absent("LSLImm"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::LSRImm(Type, Reg, Reg, Type, Expr, Expr,
                                                      unsigned) const {
    notAvailable(absent("LSRImm"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::ASRImm(Type, Reg, Reg, Type, Expr, Expr,
                                                      unsigned) const {
    notAvailable(absent("ASRImm"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::ASLImm(Type, Reg, Reg, Type, Expr, Expr,
                                                      unsigned) const {
    notAvailable(absent("ASLImm"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::divImm(Type, Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(absent("divImm"));
}
KV_STAND_IN InstIterator InstGenerator_KV2103::modImm(Type, Reg, Reg, Expr, Expr, unsigned) const {
    notAvailable(absent("modImm"));
}

} // namespace QOR::ICI::KV
