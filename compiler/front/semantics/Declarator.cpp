// Small declaration operations beside the declarator cells.

#include "compiler/front/semantics/Declarator.h"

#include "compiler/base/kernel/FrontEndServices.h"

namespace QOR::FEC {

namespace {

constexpr int32_t firstFunctionCode = 1005;
constexpr int32_t lastFunctionCode = 1017;

} // namespace

bool grpFUNCTION(int32_t code) {
    // Clearing bit 16 first lets flagged codes pass the same inclusive range test: 66541 becomes
    // 1005 and is accepted.
    int32_t c = code & ~functionCodeFlag;
    return c >= firstFunctionCode && c <= lastFunctionCode;
}

// An empty set shares no bit with anything, so a zero argument gives true.
bool NotIn(uint64_t a, uint64_t b) { return (a & b) == 0; }

int32_t getDefaultLinkage() { return getFeature(featureCLinkageDefault) ? 2 : 1; }

} // namespace QOR::FEC
