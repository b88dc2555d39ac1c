// Promotions and the usual arithmetic conversions.
//
// The promoted type of a character type or bool depends on the target: the fundamental code
// each one behaves as and the precisions come from the main kernel's types description. The
// usual arithmetic conversions rank by type and, for the two mixed pairs of a signed and an
// unsigned type, by the precisions of int, long and long long.

#include "compiler/front/semantics/CheckTypes.h"

#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/TypesDescription.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

constexpr uint32_t promotedToInt = 0x602c;     // char, signed char, short, bool, wchar_t
constexpr uint32_t promotedByPrecision = 0x50; // unsigned char, unsigned short

int32_t precisionOf(TypesDescription *d, int32_t code) {
    return d->getFundTypePlacement(TPCODE(code)).bits;
}

TypeElem *underlyingIfUnscoped(TypeElem *t) {
    if (!grpUNSCOPED_ENUM(t))
        return t;
    // An enumeration whose list the error recovery abandoned was never given its underlying
    // type: int stands for it, as it does for the ranks below.
    TypeElem *under = getEnumUnder(OBJ(t));
    return under != nullptr ? under : static_cast<TypeElem *>(CreateType(TP_INT));
}

} // namespace

TypeElem *IntegralPromotion(Btype T, Node *node, bool noInsert) {
    TypeElem *t = delQuals(skipMemSpec(T));
    t = underlyingIfUnscoped(t);
    TypesDescription *d =
        TTT::get_ttt() != nullptr ? TTT::get_ttt()->getTypesDescription() : nullptr;
    if (t == nullptr || d == nullptr || !grpBASIC(t))
        return t;
    int32_t original = FND(t);
    int32_t c = original;
    // bool promotes to int whatever represents it: both its values fit.
    if (c == TP_WCHAR)
        c = d->getWcharTUnder();
    else if (c == TP_CHAR)
        c = d->getCharUnder();
    if (c >= 0 && c <= TP_WCHAR) {
        if ((promotedToInt >> c) & 1)
            c = TP_INT;
        else if ((promotedByPrecision >> c) & 1)
            c = precisionOf(d, c) < precisionOf(d, TP_INT) ? TP_INT : TP_UINT;
    }
    if (c == original)
        return t;
    TypeElem *promoted = CreateType(TPCODE(c));
    if (!noInsert && node != nullptr)
        hookedInsertSoftConversion(node, promoted, true);
    return promoted;
}

TypeElem *Promotion(Btype T, Node *node, bool noInsert) {
    if (grpUNSCOPED_ENUM(T) || grpINTEGRAL(T))
        return IntegralPromotion(T, node, noInsert);
    if (grpBASIC(T) && FND(T) == TP_FLOAT)
        return CreateType(TP_DOUBLE);
    return T;
}

namespace {

// Step 2 of the usual arithmetic conversions: the code an operand ranks by.
int32_t rankCode(TypeElem *t, bool *complex) {
    t = underlyingIfUnscoped(t);
    if (t == nullptr || !grpBASIC(t))
        return TP_INT;
    int32_t c = FND(t);
    if (c == TP_WCHAR || c == TP_BOOL)
        return TP_INT;
    if (c >= TP_CFLOAT && c <= TP_CLDOUBLE) {
        *complex = true;
        return FND(getComplexUnder(t));
    }
    return c;
}

} // namespace

TypeElem *TypeArithmConversion(Node *, Btype A, Btype B) {
    TypeElem *a = A;
    TypeElem *b = B;
    if (grpUNSCOPED_ENUM(a) || grpINTEGRAL(a))
        a = IntegralPromotion(a, nullptr, true);
    if (grpUNSCOPED_ENUM(b) || grpINTEGRAL(b))
        b = IntegralPromotion(b, nullptr, true);
    bool complex = false;
    int32_t x = rankCode(a, &complex);
    int32_t y = rankCode(b, &complex);
    auto either = [&](int32_t code) { return x == code || y == code; };
    auto pair = [&](int32_t p, int32_t q) { return (x == p && y == q) || (x == q && y == p); };
    int32_t r;
    if (either(TP_LDOUBLE))
        r = TP_LDOUBLE;
    else if (either(TP_DOUBLE))
        r = TP_DOUBLE;
    else if (either(TP_FLOAT))
        r = TP_FLOAT;
    else if (either(TP_ULLONG))
        r = TP_ULLONG;
    else if (pair(TP_ULONG, TP_LLONG))
        r = PRECLONGLONG[0] > PRECLONG[0] ? TP_LLONG : TP_ULLONG;
    else if (either(TP_ULONG))
        r = TP_ULONG;
    else if (either(TP_LLONG))
        r = TP_LLONG;
    else if (pair(TP_UINT, TP_LONG))
        r = PRECLONG[0] > PRECINT[0] ? TP_LONG : TP_ULONG;
    else if (either(TP_LONG))
        r = TP_LONG;
    else if (either(TP_UINT))
        r = TP_UINT;
    else
        r = TP_INT;
    TypeElem *result = CreateType(TPCODE(r));
    return complex ? getComplexOver(result) : result;
}

TypeElem *getComplexOver(TypeElem *T) {
    int32_t c = T != nullptr && grpBASIC(T) ? FND(T) : TP_NONE;
    return CreateType(c == TP_FLOAT ? TP_CFLOAT : c == TP_DOUBLE ? TP_CDOUBLE : TP_CLDOUBLE);
}

TypeElem *getComplexUnder(TypeElem *T) {
    int32_t c = T != nullptr && grpBASIC(T) ? FND(T) : TP_NONE;
    return CreateType(c == TP_CFLOAT ? TP_FLOAT : c == TP_CDOUBLE ? TP_DOUBLE : TP_LDOUBLE);
}

} // namespace QOR::FEC
