// Ranking of implicit conversion sequences: the seven-step rank of one argument's conversion
// (1 exact match ... 7 none) and the finer comparison of two sequences of equal rank.

#include "compiler/front/semantics/Bestmatching.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

TypeElem *inner(TypeElem *t) { return NextCode(Btype(t), true, true); }

// What a conversion to bool from loses to every other conversion: pointers, pointers to
// members and nullptr.
bool ptrLike(TypeElem *t) {
    return grpPOINTER(Btype(t)) || grpPTRMEMB(Btype(t)) || grpNULLPTR(Btype(t));
}

// The type of the result of a user-defined conversion's function.
TypeElem *resultType(SmallObject *f) {
    // A constructor has no useful return type, so it stands for its class.
    if (getObMode(f) == ObFunMemb && getCtorDtor(f) == 1)
        return getClassType(getMembOwner(f));
    return getRetType(Btype(getType(f)));
}

// References are removed first because the qualifiers lie beneath them: const T & becomes T.
// Arrays and functions then become pointers.
TypeElem *plain(TypeElem *t) { return toPointer(delQuals(skipRefs(t))); }

} // namespace

TypeElem *getFunctionAddressType(SmallObject *f) {
    // A static member is addressed like a free function; a non-static one needs a pointer to
    // member of its class.
    if (getObMode(f) == ObFun || getStorage(f) == ST_STATIC)
        return addPtr(Btype(getType(f)));
    return addPtrMemb(getType(f), getMembOwner(f), nullptr);
}

// Swapping the classes swaps the sign, and unrelated classes give 0; CompareICS relies on this
// when it multiplies by its own sign.
int ICS_base_derived(SmallObject *C1, SmallObject *C2) {
    if (is_base_derived(C1, C2))
        return 1;
    if (is_base_derived(C2, C1))
        return -1;
    return 0;
}

// Ranks the conversion of argument type A, or of node N when A is null, to parameter type P. *out
// is filled whatever the rank, even 7. A rank already set by CompareTypes is final; otherwise the
// tests below run from special cases down to 4, an ordinary conversion.
int CalculateDifference(TypeElem *P, TypeElem *A, Node *N, Conv *out, bool userConversions) {
    Conv conv = CompareTypes(P, A, nullptr, N, nullptr, userConversions, false, false);
    if (A == nullptr && conv.overloadChoice != nullptr)
        A = getFunctionAddressType(conv.overloadChoice);
    if (out != nullptr)
        *out = conv;
    if (conv.rank != 0)
        return conv.rank;
    // An ambiguous conversion ranks as user-defined, as C++ prescribes, so the candidate stays in
    // the competition.
    if (conv.status == CS_NONE)
        return conv.ambiguous == 1 ? 5 : 7;
    if (conv.status == CS_IDENTITY)
        return 1;
    if (conv.function != nullptr)
        return 5;
    P = skipRefs(P);
    // A braced list has no type of its own; for a scalar parameter getScalarBracedType supplies
    // one. Other lists keep a null type and end at 4.
    if (A != nullptr)
        A = skipRefs(A);
    else if (N != nullptr && Type(N) == N_AGGREGATE && grpSCALAR(P))
        A = getScalarBracedType(P, N, nullptr);
    if (A == nullptr || P == nullptr)
        return 4;
    // With feature 172 a difference in qualifiers alone costs one step: const int to int is 2
    // instead of 1.
    if (EQTypes(delQuals(A), delQuals(P))) {
        if (!getFeature(172))
            return 1;
        return EQTypes(A, P) ? 1 : 2;
    }
    // Array-to-pointer conversion counts as exact if the elements agree apart from qualifiers:
    // char[4] to const char * is 1, int[3] to void * is 4.
    Btype bA(A), bP(P);
    if (grpARRAY(bA) && grpPOINTER(bP))
        return EQTypes(delQuals(inner(A)), delQuals(inner(P))) ? 1 : 4;
    if (grpFUNC(bA) && grpPOINTER(bP))
        return EQTypes(delQuals(inner(P)), A) ? 1 : 4;
    // Only the promoted type itself earns 3: short to int is a promotion, short to long an
    // ordinary conversion of rank 4.
    if ((grpINTEGER(bA) || grpUNSCOPED_ENUM(bA)) && grpINTEGRAL(bP) &&
        static_cast<TypeElem *>(Btype(IntegralPromotion(bA, nullptr, true))) ==
            static_cast<TypeElem *>(bP))
        return 3;
    if (FND(bA) == TP_FLOAT && FND(bP) == TP_DOUBLE && NUM(bA, true) == TT_FUND &&
        NUM(bP, true) == TT_FUND)
        return 3;
    if (getFeature(135) && NUM(bA, true) == TT_FUND && NUM(bP, true) == TT_FUND &&
        (FND(bA) == TP_FLOAT || FND(bA) == TP_DOUBLE) && FND(bP) == TP_LDOUBLE)
        return 3;
    // Pointers that differ just in qualifiers become equal once these are united, and rank 1. The
    // work is done on the local p and a, since the call may replace them.
    if ((grpPOINTER(bA) && grpPOINTER(bP)) || (grpPTRMEMB(bA) && grpPTRMEMB(bP))) {
        TypeElem *p = P, *a = A;
        UniteCVQualifiers(&p, &a);
        if (EQTypes(p, a))
            return 1;
    }
    return 4;
}

// Returns -1 if the first sequence is better, 1 if the second is, 0 if neither. With reversed set,
// P1 and P2 are the sources and A is the common target.
int CompareICS(TypeElem *P1, TypeElem *P2, TypeElem *A, Node *N, SmallObject *F1, SmallObject *F2,
               bool reversed, bool refBinding) {
    if (A == nullptr && F1 == nullptr && F2 == nullptr && N != nullptr && Type(N) == N_AGGREGATE) {
        TypeElem *s1 = delQuals(skipRefs(P1)), *s2 = delQuals(skipRefs(P2));
        if (!EQTypes(s1, s2))
            return 0;
        if (!grpARRAY(Btype(s1)) && !grpCLASS(Btype(s2)))
            return 0;
        return CompareICS(s1, s2, s1, N, nullptr, nullptr, reversed, refBinding);
    }
    // Two user-defined conversions compare by what follows the function, and without feature 171
    // just for the same function. With a function returning short, P1 int gives 3 and P2 long
    // gives 4, so the first wins.
    if (F1 != nullptr && F2 != nullptr) {
        if (F1 == F2 || getFeature(171)) {
            Conv c1, c2;
            int r1 = CalculateDifference(P1, resultType(F1), N, &c1, false);
            int r2 = CalculateDifference(P2, resultType(F2), N, &c2, false);
            if (r1 != r2)
                return r1 < r2 ? -1 : 1;
            if (F1 != F2 || r1 > 1)
                return 0;
            return CompareICS(P1, P2, resultType(F1), N, c1.function, c2.function, reversed,
                              refBinding);
        }
        return 0;
    }
    if (!reversed && P1 != nullptr && P2 != nullptr && grpREFERENCE(Btype(P1)) &&
        grpREFERENCE(Btype(P2))) {
        TypeElem *R1 = inner(P1), *R2 = inner(P2);
        TypeElem *U1 = delQuals(R1), *U2 = delQuals(R2);
        // An rvalue reference beats an lvalue reference: for T && against const T & x is 1, y is 0
        // and d is -1. For functions the preference turns round.
        if (refBinding) {
            int x = int(grpRREF(Btype(P1)) && grpLREF(Btype(P2)));
            int y = int(grpRREF(Btype(P2)) && grpLREF(Btype(P1)));
            int d = y - x;
            if (grpFUNC(Btype(U1)))
                d = -d;
            if (d != 0)
                return d;
        }
        // The reference with fewer qualifiers wins, provided its bits are a subset of the other's:
        // 0 against 1 gives -1, while 1 against 2 gives 0.
        if (EQTypes(U1, U2)) {
            unsigned q1 = getQuals(R1) & 3, q2 = getQuals(R2) & 3;
            if (q1 == q2)
                return 0;
            if ((q1 & ~q2) == 0)
                return -1;
            if ((q2 & ~q1) == 0)
                return 1;
            return 0;
        }
    }
    if (A == nullptr)
        return 0;
    TypeElem *S1 = plain(P1), *S2 = plain(P2), *SA = plain(A);
    if (EQTypes(S1, S2))
        return 0;
    // Reversing swaps sources and targets. The identity and bool tests read the swapped types
    // directly; the pointer and class tests look at S1 and S2 and need sign.
    TypeElem *src1 = SA, *src2 = SA, *dst1 = S1, *dst2 = S2;
    int sign = 1;
    if (reversed) {
        src1 = S1;
        src2 = S2;
        dst1 = dst2 = SA;
        sign = -1;
    }
    // No conversion beats a conversion: for an int argument, int against long gives a = 1, b = 0
    // and the result -1.
    int a = int(static_cast<TypeElem *>(Btype(dst1)) == static_cast<TypeElem *>(Btype(src1)));
    int b = int(static_cast<TypeElem *>(Btype(dst2)) == static_cast<TypeElem *>(Btype(src2)));
    if (a != b)
        return b - a;
    // For an int * argument, bool against void * gives a = 1 and b = 0, so the second wins.
    a = int(ptrLike(src1) && classBOOL(Btype(dst1)));
    b = int(ptrLike(src2) && classBOOL(Btype(dst2)));
    if (a != b)
        return a - b;
    bool allPtr = grpPOINTER(Btype(S1)) && grpPOINTER(Btype(S2)) && grpPOINTER(Btype(SA));
    bool allMemb = grpPTRMEMB(Btype(S1)) && grpPTRMEMB(Btype(S2)) && grpPTRMEMB(Btype(SA));
    // The more specific pointer is the one that converts to the other but not back. For D * with B
    // * against void *, void * does not convert to B * while B * converts to void *, which gives
    // -1.
    if (allPtr || allMemb) {
        Conv c1 = CompareTypes(S1, S2, nullptr, N, nullptr, true, false, false);
        Conv c2 = CompareTypes(S2, S1, nullptr, N, nullptr, true, false, false);
        if (c1.status == CS_NONE && c2.status != CS_NONE)
            return -sign;
        if (c2.status == CS_NONE && c1.status != CS_NONE)
            return sign;
    }
    if (grpCLASS(Btype(S1)) && grpCLASS(Btype(S2)) && grpCLASS(Btype(SA)))
        return sign * ICS_base_derived(OBJ(Btype(S1)), OBJ(Btype(S2)));
    return 0;
}

} // namespace QOR::FEC
