// Reference binding: whether a reference of type T binds directly to its source, through a
// temporary of the referred type, or not at all. The answer is a Conv record; the type of a
// temporary is also handed back through an out-parameter.

#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Neighbours.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

bool classOrArray(TypeElem *t) {
    return t != nullptr && (grpCLASS(Btype(t)) || grpARRAY(Btype(t)));
}

// Every qualifier of sq is also in tq.
bool contained(unsigned sq, unsigned tq) { return (sq & ~tq & 3) == 0; }

} // namespace

// T must be a reference type. The result's type field names the temporary when one is needed, and
// its function field holds the user-defined conversion when one is used.
Conv need_temp_for_ref_init(TypeElem *T, TypeElem *S, Node *E, TypeElem **temporary, int C,
                            bool U) {
    if (temporary != nullptr)
        *temporary = nullptr;
    // Without an expression the category comes from the type, so a plain int counts as an rvalue
    // and int & as an lvalue.
    bool lv = E != nullptr ? L_Value(E) : isLvalue(S);
    bool xv = E != nullptr ? X_Value(E) : isXvalue(S);
    bool lref = grpLREF(Btype(T));
    bool direct = lv || (S != nullptr && grpREFERENCE(Btype(S)));
    bool braced = E != nullptr && Type(E) == N_AGGREGATE;
    TypeElem *Tq = NextCode(Btype(T), true, true);
    TypeElem *R0 = delQuals(Tq);
    if (S != nullptr)
        S = skipRefs(S);
    // A nonzero C accepts any lvalue at once, before types or qualifiers are compared.
    if (lv && C != 0 && S != nullptr)
        return Conv(CS_CONVERTIBLE, nullptr, nullptr, false);
    // One element in braces binds as if the braces were absent, and several are refused. An empty
    // list goes on and is treated as an rvalue of the referred type.
    if (braced && !grpCLASS(Btype(R0)) && !grpARRAY(Btype(R0))) {
        int n = HowManyInits(E);
        if (n > 1)
            return Conv(CS_NONE, nullptr, nullptr, false);
        if (n == 1)
            return need_temp_for_ref_init(T, NType(Down(Right(E))), Down(Right(E)), temporary, C,
                                          U);
    }
    unsigned tq = getQuals(Tq) & 3;
    TypeElem *source = S;
    // R becomes the answer, while R2 says how the thing that is finally bound compares with the
    // referred type. They part when a user-defined conversion is found.
    Conv R, R2;
    if (S != nullptr && EQTypes(R0, delQuals(S))) {
        R = R2 = Conv(CS_IDENTITY, nullptr, nullptr, false);
    } else {
        R = R2 = CompareTypes(R0, S, nullptr, E, nullptr, U, C != 0, false);
    }
    if (S == nullptr && R2.overloadChoice != nullptr)
        S = getType(R2.overloadChoice);
    if (braced) {
        lv = false;
        S = R0;
    }
    unsigned sq = getQuals(S) & 3;
    // Same type and matching category: only the qualifiers can still refuse. A const int lvalue
    // has sq = 1 against tq = 0 for int &, so it does not bind.
    if (R2.status == CS_IDENTITY && lv == lref) {
        if (!lref && !direct && !classOrArray(S))
            R.type = S;
        return contained(sq, tq) ? R : Conv(CS_NONE, nullptr, nullptr, false);
    }
    TypeElem *compare = S;
    // From here on the source is the result of the conversion: an rvalue of the class for a
    // constructor, otherwise whatever the function returns.
    if (R.function != nullptr) {
        SmallObject *f = R.function;
        if (getObMode(f) == ObFunMemb && getCtorDtor(f) == 1) {
            S = getClassType(getMembOwner(f));
            compare = S;
            lv = xv = false;
        } else {
            TypeElem *ret = getRetType(Btype(getType(f)));
            lv = isLvalue(ret);
            xv = isXvalue(ret);
            compare = grpREFERENCE(Btype(ret)) ? delQuals(skipRefs(ret)) : ret;
            S = skipRefs(ret);
        }
        sq = getQuals(S) & 3;
        if ((lv || xv) && !contained(sq, tq))
            return Conv(CS_NONE, nullptr, nullptr, false);
        SmallObject *keep = R.function;
        // U is false here, so a second user-defined conversion cannot be added to the first.
        R2 = CompareTypes(R0, compare, nullptr, E, nullptr, false, C != 0, false);
        R.function = keep;
    }
    if (R2.status == CS_NONE)
        return R2;
    R.type = nullptr;
    if (R2.status == CS_IDENTITY || (grpCLASS(Btype(S)) && grpCLASS(Btype(Tq)))) {
        if (!getFeature(20) && !lv && (sq & 2) != 0)
            return Conv(CS_NONE, nullptr, nullptr, false);
        // An rvalue reference refuses an lvalue of the same or a derived class, but a function may
        // bind.
        if (!lref && lv && !grpFUNC(Btype(S)))
            return Conv(CS_NONE, nullptr, nullptr, false);
        if (!lv && !xv &&
            (!getFeature(203) || (braced && R.function == nullptr) || !classOrArray(S))) {
            // A class rvalue bound to a reference to its base is copied whole, with the
            // reference's qualifiers: the reference names the base part of that copy.
            TypeElem *held = Tq;
            // For const Base & and an rvalue of type Derived, held becomes const Derived.
            if (!braced && R.function == nullptr && source != nullptr && grpCLASS(Btype(source)) &&
                grpCLASS(Btype(R0)) && !EQTypes(delQuals(source), R0) &&
                isBaseOf(OBJ(Btype(R0)), OBJ(Btype(source)))) {
                held = delQuals(source);
                if ((tq & 1) != 0)
                    held = addConst(held);
                if ((tq & 2) != 0)
                    held = addVolat(held);
            }
            R.type = held;
            if (temporary != nullptr)
                *temporary = held;
        }
        // Identity requires equal qualifiers too: const int & bound to an int rvalue is
        // convertible.
        R.status = (R.function != nullptr || !EQTypes(Tq, S)) ? CS_CONVERTIBLE : CS_IDENTITY;
    } else {
        R.type = Tq;
        if (temporary != nullptr)
            *temporary = Tq;
        // The reference now binds to the temporary and no longer to the source, so the const test
        // below has to apply. It refuses int & from a double variable, while const int & gets a
        // const int temporary.
        lv = false;
        R.status = CS_CONVERTIBLE;
    }
    // An lvalue reference takes an rvalue or a temporary only if the referred type is const and,
    // with feature 202, not volatile. Feature 114 lifts the rule.
    if (lref && !lv && !getFeature(114)) {
        bool ok = getFeature(202) ? (isConstEx(Tq) && !isVolatEx(Tq)) : isConstEx(Tq);
        if (!ok)
            return Conv(CS_NONE, nullptr, nullptr, false);
    }
    return R;
}

} // namespace QOR::FEC
