// The conditional operator: the condition converted to bool, the type and value category of the
// result found from the second and third operands, and the operands converted to it. It reports
// nothing itself: it answers null where no result type exists and sets the caller's flag where
// the operands convert to each other, which the caller reports.
//
// In trial mode the tree is left alone, the condition included.

#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/OperatorServices.h"

#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Types a conditional expression by bringing one operand to the other's type or, failing a shared
// glvalue, by finding a common value type. ProcessQuest keeps a Branch for each operand and runs
// cond_class_match once in each direction; when one direction alone succeeds, its target type
// wins. The types compared carry no references: the value category travels separately as a number,
// and adjustTypeByVC turns it back into a reference on the result. A real call rewrites the
// operands and marks the node, while a trial, as check_default makes it, answers through the
// returned type, the signature and the flag.
TypeElem *noRefs(TypeElem *t) { return t != nullptr ? skipRefs(t) : nullptr; }

// The rvalue type of an operand without touching the tree.
TypeElem *rvalueOf(TypeElem *t) {
    if (t == nullptr)
        return nullptr;
    TypeElem *r = Btype(noRefs(t));
    if (r != nullptr && grpMEMSPEC(r) && !grpBASIC(r))
        r = skipMemSpec(r);
    return r;
}

bool isThrow(Node *e) { return e != nullptr && Type(e) == N_THROW; }

// Without a node nothing counts as a null constant, so an operand known only by its type can pass
// for null only through the type of nullptr.
bool isNullConstant(Node *e) { return e != nullptr && CheckLiteralNode(e) != CS_NONE; }

// One operand during typing. t may still carry a reference and is later the target of an inserted
// conversion; s is the type without references that the comparisons use. The category vc is 1 for
// an lvalue, 2 for an xvalue and 0 for a prvalue.
struct Branch {
    Node *e = nullptr;
    TypeElem *t = nullptr;
    TypeElem *s = nullptr;
    SmallObject *cls = nullptr;
    bool lv = false;
    bool xv = false;
    int vc = 0;
    bool glv = false;

    // Needs e, t and s filled in first. With a node the category comes from its flags; without one
    // it is read from the type, where an lvalue reference or a function type means an lvalue.
    void categorise() {
        cls = s != nullptr && grpCLASS(s) ? OBJ(s) : nullptr;
        lv = e != nullptr ? L_Value(e) : (t != nullptr && (grpLREF(t) || classFUNC(noRefs(t))));
        xv = e != nullptr ? X_Value(e) : isXvalue(t);
        vc = lv ? 1 : xv ? 2 : 0;
        glv = lv || xv;
    }
};

} // namespace

TypeElem *adjustTypeByVC(TypeElem *T, int vc) {
    if (vc == 1)
        return addRef(T);
    if (vc == 2)
        return addRRef(T);
    return T;
}

// Tells whether a reference can bind to the operand itself and not to a temporary. A conversion
// function qualifies only if it returns a reference; with no function involved, a bit-field is
// refused because no reference can bind to it directly.
bool directBinding(const Conv &conv, Node *e) {
    if (conv.status == CS_NONE || conv.type != nullptr)
        return false;
    if (conv.function != nullptr) {
        SmallObject *f = PassAccmods(conv.function);
        return f != nullptr && getObMode(f) == ObFunConv && getType(f) != nullptr &&
               grpREFERENCE(getRetType(getType(f)));
    }
    return !(e != nullptr && isBitfield(e, nullptr));
}

// Tries to convert the operand of type T to type S, whose category is vc: S is the target and T
// the source. The answer is the category the converted operand will have: vc after a direct
// binding, otherwise 0. Success or failure is read from out, since 0 may mean either.
int cond_class_match(int vc, TypeElem *S, TypeElem *T, SmallObject *clsS, SmallObject *clsT,
                     Node *eS, Node *eT, Conv *out) {
    if (vc == 1 || vc == 2) {
        *out = CompareTypes(adjustTypeByVC(S, vc), T, eS, eT, nullptr, true, false, false);
        if (directBinding(*out, eT))
            return vc;
    }
    if (vc == 0 || clsS != nullptr || clsT != nullptr) {
        TypeElem *plainT = noRefs(T);
        if (clsS != nullptr && clsT != nullptr &&
            (sameClass(clsS, clsT) || is_base_derived(clsS, clsT))) {
            // For the same class, or a target that is a base of the source, the target must have
            // every qualifier of the source. Target bits 1 and source bits 0 give 0 == 0 and
            // convert; target 0 and source 1 give 0 == 1 and fail.
            if ((getQuals(S) & 3 & getQuals(plainT)) == (getQuals(plainT) & 3))
                *out = Conv(CS_CONVERTIBLE, nullptr, nullptr, false);
            else
                out->status = CS_NONE;
        } else {
            *out = CompareTypes(S, T, eS, eT, nullptr, true, false, false);
        }
    }
    return 0;
}

TypeElem *ProcessQuest(Node *node, TypeElem *condType, TypeElem **t1, TypeElem **t2, Node *e1,
                       Node *e2, bool trial, TypeElem **sig, bool *flag) {
    Node *condition = Operand(node, 0);
    if (flag != nullptr)
        *flag = false;
    if (condType == nullptr && condition != nullptr)
        condType = Tree_Type(condition, false);
    if (condType != nullptr && grpARRAY(condType))
        condType = addPtr(ArrayElemType(condType));
    // A trial leaves the tree alone: the condition is converted only when the typing is real.
    if (!trial && condType != nullptr && condition != nullptr && !classBOOL(condType))
        InsertConversion(condition, CreateType(TP_BOOL), condType, nullptr, true);

    Branch a, b;
    a.e = e1;
    b.e = e2;
    a.t = t1 != nullptr ? *t1 : nullptr;
    b.t = t2 != nullptr ? *t2 : nullptr;
    a.s = noRefs(a.t);
    b.s = noRefs(b.t);
    int vc = 0;
    TypeElem *result = nullptr;
    Conv A(CS_UNKNOWN, nullptr, nullptr, false);
    Conv B(CS_UNKNOWN, nullptr, nullptr, false);
    // A throwing operand has no value to convert, so both the signature and the operand
    // conversions are skipped below.
    const bool throwing = isThrow(e1) || isThrow(e2);

    // Throws are tested before void because a throw expression itself has type void; otherwise c ?
    // throw x : 5 would be refused as a mix of void and int.
    if (isThrow(e1)) {
        result = toPointer(b.s);
    } else if (isThrow(e2)) {
        result = toPointer(a.s);
    } else if (a.s != nullptr && b.s != nullptr && (classVOID(a.s) || classVOID(b.s))) {
        // One void operand beside a non-void one sets the flag too, so the flag is not limited to
        // operands that convert to each other.
        if (!(classVOID(a.s) && classVOID(b.s))) {
            if (flag != nullptr)
                *flag = true;
            return nullptr;
        }
        result = b.s;
    } else {
        if (a.s == nullptr || b.s == nullptr)
            return nullptr;
        a.categorise();
        b.categorise();
        const bool anyClass = grpCLASS(a.s) || grpCLASS(b.s);
        // The operands share a category only if both have the same one: an lvalue (1) beside an
        // xvalue (2) gives 0.
        vc = a.vc == b.vc ? a.vc : 0;
        bool matched = false;
        // Besides classes, this takes glvalues of one category whose types differ only in
        // qualifiers. For lvalues int and const int, only the direction towards const int can
        // bind, so the result stays an lvalue, of type const int.
        if (a.s != b.s && (anyClass || (delQuals(a.s) == delQuals(b.s) && a.vc == b.vc && a.glv))) {
            const int k1 = cond_class_match(a.vc, a.s, b.t, a.cls, b.cls, e1, e2, &A);
            const int k2 = cond_class_match(b.vc, b.s, a.t, b.cls, a.cls, e2, e1, &B);
            // Success in both directions leaves no way to choose a target, and an ambiguous
            // conversion is refused even if the other direction fails.
            if ((A.status != CS_NONE && B.status != CS_NONE) || A.ambiguous || B.ambiguous) {
                if (flag != nullptr)
                    *flag = true;
                return nullptr;
            }
            // For non-class operands failure here is not final: they go on to the value
            // conversions below.
            if (A.status == CS_NONE && B.status == CS_NONE) {
                if (anyClass)
                    return nullptr;
            } else if (A.status != CS_NONE) {
                if (A.status != CS_IDENTITY) {
                    b.t = adjustTypeByVC(a.s, k1);
                    // The local e2 is replaced by the conversion node, so the later steps work on
                    // the converted operand.
                    if (!trial && e2 != nullptr)
                        e2 = InsertConversionEx(e2, b.t, &A, false, true);
                }
                b.s = a.s;
                result = a.s;
                // Both sides take the category of the match. If it is 0, the glvalue test below
                // fails and the operands are treated as values.
                a.vc = b.vc = vc = k1;
                b.cls = a.cls;
                matched = true;
            } else {
                if (B.status != CS_IDENTITY) {
                    a.t = adjustTypeByVC(b.s, k2);
                    if (!trial && e1 != nullptr)
                        e1 = InsertConversionEx(e1, a.t, &B, false, true);
                }
                a.s = b.s;
                result = b.s;
                a.vc = b.vc = vc = k2;
                a.cls = b.cls;
                matched = true;
            }
        }
        (void)matched;
        if (vc != 0 && a.vc == b.vc && EQTypes(a.s, b.s)) {
            result = a.s;
            vc = a.vc;
            // A glvalue result with a bit-field operand is marked by pointing the node's Reserve
            // at the node itself. An operand that was converted to the other's type is not
            // counted.
            if (!trial &&
                ((e1 != nullptr && isBitfield(e1, nullptr) && B.status != CS_CONVERTIBLE) ||
                 (e2 != nullptr && isBitfield(e2, nullptr) && A.status != CS_CONVERTIBLE)))
                Reserve(node) = node;
        } else {
            // From here on the result is a prvalue, so the types are decayed and stripped before
            // they are compared.
            vc = 0;
            a.t = toPointer(a.s);
            b.t = toPointer(b.s);
            a.s = rvalueOf(a.t);
            b.s = rvalueOf(b.t);
            if (EQTypes(a.s, b.s)) {
                result = a.s;
                if (!trial && anyClass) {
                    // A class result is a new object, so an lvalue operand has to be copied into
                    // it; the constructor found is recorded in the conversion node. Operands that
                    // are not lvalues are left as they are.
                    for (Node *operand : {e1, e2}) {
                        if (operand == nullptr || !L_Value(operand))
                            continue;
                        SmallObject *ctor =
                            check_copy_ctor_invocation(a.cls, a.s, operand, operand, false);
                        if (ctor == nullptr)
                            continue;
                        Node *conv = InsertSoftConversion(operand, a.s, true);
                        if (auto *record = static_cast<Conv *>(Reserve(conv))) {
                            *record = Conv(CS_IDENTITY, ctor, a.s, false);
                        }
                    }
                }
            } else if (grpARITHM(a.s) && grpARITHM(b.s)) {
                TypeElem *x = trial ? IntegralPromotion(a.s, nullptr, true) : a.s;
                TypeElem *y = trial ? IntegralPromotion(b.s, nullptr, true) : b.s;
                // Storing the promoted types makes the signature list them: char and short give
                // parameters int and int.
                if (trial) {
                    a.s = x;
                    b.s = y;
                }
                result = TypeArithmConversion(nullptr, x, y);
            } else if (grpPOINTER(a.s) && grpPOINTER(b.s)) {
                TypeElem *l = a.t;
                TypeElem *r = b.t;
                // The chain has no cell for the condition: the first cell holds e1 and the second
                // e2. The cells live on the stack and are valid only during the call.
                Node pair(N_QUESTION);
                Node cellA(N_EMPTY), cellB(N_EMPTY);
                // PointerConversion reads the operands from a node: a local one over the
                // second and third operands.
                pair.right = &cellA;
                cellA.right = &cellB;
                cellA.down = e1;
                cellB.down = e2;
                result = PointerConversion(&pair, &l, &r);
                if (result == nullptr)
                    return nullptr;
            } else if ((grpPOINTER(a.s) || grpPTRMEMB(a.s) || grpNULLPTR(a.s)) &&
                       (grpNULLPTR(b.s) || isNullConstant(e2))) {
                // The null side takes the pointer type as well, so c ? p : 0 with p of type int *
                // has the signature (bool, int *, int *).
                result = a.s;
                b.s = a.s;
            } else if ((grpPOINTER(b.s) || grpPTRMEMB(b.s) || grpNULLPTR(b.s)) &&
                       (grpNULLPTR(a.s) || isNullConstant(e1))) {
                result = b.s;
                a.s = b.s;
            } else {
                return nullptr;
            }
        }
    }
    if (result == nullptr)
        return nullptr;
    // A conditional expression of C is never an lvalue: both operands become its value.
    if (cExpressionRules())
        vc = 0;
    // The category must be final here, because both the signature and the node's type receive the
    // result with its reference.
    result = adjustTypeByVC(result, vc);
    // For a throwing operand sig stays untouched; check_default starts it as null and so offers no
    // candidate.
    if (sig != nullptr && !throwing) {
        Btype pars[3] = {CreateType(TP_BOOL), a.s, b.s};
        *sig =
            addFunType(3, result, pars, nullptr, false, false, false, LK_CPP, 0, RQ_NONE, nullptr);
    }
    if (!trial) {
        if (!throwing) {
            // References are stripped before the comparison, so an operand of type int needs no
            // conversion when the result is int &.
            TypeElem *plainResult = noRefs(result);
            for (Node *operand : {e1, e2}) {
                if (operand != nullptr && NType(operand) != nullptr &&
                    Btype(noRefs(NType(operand))) != Btype(plainResult))
                    InsertConversion(operand, result, NType(operand), nullptr, true);
            }
        }
        NType(node) = result;
        L_Value(node) = vc == 1;
        X_Value(node) = vc == 2;
    }
    return result;
}

} // namespace QOR::FEC
