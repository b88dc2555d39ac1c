// Declaration specifiers: the specifier table and the combination of specifier records.

#include "compiler/front/semantics/Specifiers.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/tree/TTT.h"

namespace QOR::FEC {

SpecRow SpecTable[SPEC_ROWS] = {
#define SPEC_ROW(bit, spelling, conflicts) {bit, conflicts, spelling},
#include "compiler/front/semantics/SpecTable.def"
#undef SPEC_ROW
};

namespace {

constexpr int ROW_INLINE = 4;
constexpr int ROW_VIRTUAL = 5;
constexpr int ROW_CONST = 21;
constexpr int ROW_VOLATILE = 22;
constexpr int ROW_CTOR = 27;
constexpr int ROW_DTOR = 28;
constexpr int ROW_CLASSWORD = 46;
constexpr int ROW_EXPLICIT = 50;

// The row whose bits are exactly bits, or -1.
int rowOf(uint64_t bits) {
    for (int row = 0; row < SPEC_ROWS; ++row)
        if (SpecTable[row].bit == bits)
            return row;
    return -1;
}

} // namespace

uint64_t CheckSpecifier(uint64_t bits, int row) {
    const SpecRow &r = SpecTable[row];
    if (IsIn(bits, r.bit)) {
        if (getFeature(featureLongLong) && r.bit == SP_LONG && !AllIn(bits, SP_LONG_LONG))
            return bits | SP_DTOR;
        if (getFeature(featureBitType) && r.bit == SP_BOOL && !AllIn(bits, SP_BOOL | SP_DTOR))
            return bits | SP_DTOR;
        if (!IsIn(r.bit, SP_REPEATABLE))
            MakeError(errorDuplicateSpecifier, nullptr, r.spelling);
        return bits;
    }
    if (IsIn(bits, r.conflicts)) {
        MakeError(errorSpecifierOrder, nullptr, r.spelling);
        return bits;
    }
    return bits | r.bit;
}

Specs AddSpec(Specs first, Specs added) {
    uint64_t kept = added.bits & (SP_DEFINES_TYPE | SP_CLASSWORD);
    uint64_t bits = added.bits & ~(SP_DEFINES_TYPE | SP_CLASSWORD);
    if (IsIn(bits, SP_TEMPLATE_INST))
        bits = SP_TEMPLATE_INST;

    uint64_t checked = first.bits;
    int row = bits != 0 ? rowOf(bits) : -1;
    uint64_t functionSpecifiers = bits & (SP_INLINE | SP_VIRTUAL | SP_EXPLICIT);
    // A template-id carries a type of its own where a class specifier carries its class: after
    // one, whose class the record keeps, it is a second type, as the reverse order is.
    const bool secondType = bits == SP_TEMPLATE_INST && first.typeObject != nullptr &&
                            IsIn(first.bits, SP_CLASS | SP_STRUCT | SP_UNION);
    if (bits == 0) {
    } else if (secondType) {
        MakeError(errorSpecifierOrder, nullptr, SpecTable[row].spelling);
    } else if (row >= 0 && row != ROW_CTOR && row != ROW_DTOR && row != ROW_CLASSWORD) {
        checked = CheckSpecifier(checked, row);
    } else if (bits == (SP_CONST | SP_VOLATILE)) {
        checked = CheckSpecifier(CheckSpecifier(checked, ROW_CONST), ROW_VOLATILE);
    } else if (bits == SP_MUTABLE) {
        checked |= SP_MUTABLE;
    } else if (bits == functionSpecifiers) {
        for (int r : {ROW_INLINE, ROW_VIRTUAL, ROW_EXPLICIT})
            if (IsIn(bits, SpecTable[r].bit))
                checked = CheckSpecifier(checked, r);
    } else {
        IRI::Message(7, "Scale: %ld\n", static_cast<long>(added.bits));
        return first;
    }

    Specs result = first;
    result.bits = checked | kept;
    if (result.typeObject == nullptr)
        result.typeObject = added.typeObject;
    else if (added.typeObject != nullptr && added.typeObject != result.typeObject)
        // The type named first stays: the record no longer holds the class or enumeration that
        // the added specifier defines, and must not say it does.
        result.bits &= ~SP_DEFINES_TYPE;
    result.memorySpace = added.memorySpace;
    result.qualified = first.qualified || added.qualified;
    if (IsIn(added.bits, SP_DECLTYPE))
        result.decltypeOperand = added.decltypeOperand;
    result.modifiers = first.modifiers | added.modifiers;
    return result;
}

const char *verbalizeSpecifier(uint64_t bits) {
    for (const SpecRow &r : SpecTable)
        if (IsIn(bits, r.bit))
            return r.spelling;
    return IsIn(bits, SP_MUTABLE) ? " mutable" : nullptr;
}

void InitSpecifiers() {
    SpecTable[SPEC_ROW_LONG_LONG].spelling =
        getFeature(featureLengthTypes) ? "__int64" : "long long";
}

// Every word zero: the two words the record leaves unset are zero too, so that no copy of a
// record reads an indeterminate value.
Specs EmptySpecs() { return Specs{}; }

} // namespace QOR::FEC
