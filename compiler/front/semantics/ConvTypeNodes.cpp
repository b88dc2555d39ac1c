// The typing of conversion nodes: an implicit conversion made by conversion insertion (a TYPE
// CONV with its classification record), a C-style or functional conversion written in the source
// (a TYPE CONV without one) and the four named casts. ResolveTypeConversion decides the node's
// value category, classifies a conversion written in the source, splits a user-defined
// conversion into the call of its function and the standard conversion of the result, stores the
// final record in the node and leaves the standard part to ResolveTrivialConversion.
//
// An error abandons the expression by throwing the Btype of code 0.

#include "compiler/front/semantics/Conv.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/CallReturn.h"
#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/Casts.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <new>

namespace QOR::FEC {

using namespace IRI;

namespace {

[[noreturn]] void abandon() { throw Btype(CreateType(TP_NONE)); }

// The operand hangs one level below the right child. That intermediate node has a Reserve slot of
// its own, which ResolveTypeConversion uses for the copy constructor chosen for a class operand.
Node *operandOf(Node *node) { return Right(node) != nullptr ? Down(Right(node)) : nullptr; }

// Stores a copy of r as the node's record, allocating the record when the node has none.
Conv *storeRecord(Node *node, const Conv &r) {
    // An existing record is overwritten in place, so a pointer obtained from an earlier call still
    // sees the values of a later store on the same node.
    auto *record = static_cast<Conv *>(Reserve(node));
    if (record == nullptr) {
        record = new (AllocTTT) Conv(r);
        Reserve(node) = record;
    } else {
        *record = r;
    }
    return record;
}

// With feature 60 on, class types and references of both kinds count as lvalues and X_Value is
// left untouched. Otherwise int& gives L_Value alone, int&& gives X_Value alone, and plain int
// gives neither.
void setCategory(Node *node, TypeElem *T) {
    if (getFeature(60)) {
        L_Value(node) = grpREFERENCE(Btype(T)) || grpCLASS(Btype(T));
    } else {
        L_Value(node) = grpLREF(Btype(T)) || grpFUNC(Btype(T));
        X_Value(node) = grpRREF(Btype(T)) && !L_Value(node);
    }
}

// Resolves an overloaded-set operand by the record's choice; its type, or S unchanged.
TypeElem *resolveChoice(Node *operand, const Conv &r, TypeElem *S) {
    if (r.overloadChoice == nullptr || operand == nullptr || !isOverloadedSetReady(operand))
        return S;
    return ResolveOverloadedSet(
        operand, FuncInfo(r.overloadChoice, static_cast<SmallObject *>(r.overloadChoiceInfo)));
}

ErrorCode castError(NodeTag tag) {
    switch (tag) {
    case N_CONST_CAST:
        return errorConstCast;
    case N_DYN_CAST:
        return errorDynamicCast;
    case N_REINT_CAST:
        return errorReinterpretCast;
    default:
        return errorStaticCast;
    }
}

bool isNamedCast(NodeTag tag) {
    return tag == N_CONST_CAST || tag == N_DYN_CAST || tag == N_REINT_CAST || tag == N_STATC_CAST;
}

// Answers false for a class held by value; only a reference to a class or member pointer counts.
// The caller uses this to decide which references survive the decay step.
bool refersToClassOrMemberPointer(TypeElem *S) {
    return S != nullptr && grpREFERENCE(Btype(S)) &&
           (grpCLASS(Btype(skipRefs(S))) || grpPTRMEMB(Btype(skipRefs(S))));
}

} // namespace

void checkBitfield(TypeElem *T, Node *operand, Conv *c) {
    Node *member = nullptr;
    if (operand == nullptr || !isBitfield(operand, &member))
        return;
    TypeElem *referred = skipRefs(T);
    // For const int& the bit-field is accepted and c->type becomes const int. For int& or const
    // volatile int& the error is reported, c stays unchanged and control returns normally, so this
    // check does not abandon the expression itself.
    if (!isConst(referred) || isVolat(referred)) {
        SmallObject *field = dataRefObject(member);
        MakeError(errorBitFieldAddress, operand,
                  field != nullptr && getObIdent(field) != nullptr ? getObIdent(field) : "");
        return;
    }
    if (c != nullptr)
        c->type = referred;
}

// A null c means a conversion written in the source: the operand is typed here and the
// classification made here. Otherwise S and c come from the caller, who has already done both. The
// steps then run in a fixed order: classify, reject, store the record, handle a braced list, and
// finally either the standard part alone or the function call with a conversion on each side of
// it.
TypeElem *ResolveTypeConversion(Node *node, TypeElem *S, Conv *c) {
    auto *T = static_cast<TypeElem *>(Semantic(node));
    Node *operand = operandOf(node);
    // The cast checks and the explicit classification may fill the whole working record, so the
    // caller's kind is kept aside and put back afterwards. It is 0 for a conversion written in the
    // source.
    const uint8_t kindParam = c != nullptr ? c->kind : 0;
    // State 2 marks a node that was already finished. A second visit only retypes the operand and
    // returns the stored type, so no checks or insertions are repeated.
    if (State(node) == 2) {
        if (operand != nullptr) {
            Tree_Type(operand, false);
            TreeProcessed(node) = TreeProcessed(operand);
        }
        return NType(node);
    }
    if (T == nullptr)
        abandon();
    if (CheckTypeForTemplate(T, false) != 0) {
        TypeDependent(node) = true;
        return nullptr;
    }
    // The choice must be applied before the tests on S below, because an unresolved set has no
    // single type of its own.
    if (c != nullptr)
        S = resolveChoice(operand, *c, S);
    if (grpARRAY(Btype(T))) {
        MakeError(errorCastToArray, node, VerbalizeType(T, false, false, false).c_str());
        abandon();
    }
    setCategory(node, T);
    if (c == nullptr) {
        if (operand != nullptr) {
            {
                // The target type is the address context only while the operand is typed, so that
                // the name of an overloaded function can be matched against T. The inner block
                // ends that context before anything else is typed.
                GlobVarSentinel<TypeElem *, &FAddrContext> addressContext(T);
                S = Tree_Type(operand, false);
            }
            // Typing may put another node in the operand's place, so the operand is read again.
            operand = operandOf(node);
            // Nothing can be classified while the operand's type is open. The node just takes type
            // T, and it counts as value-dependent only when T is integral.
            if (TypeDependent(operand)) {
                NType(node) = T;
                ValueDependent(node) = grpINTEGRAL(Btype(T));
                return T;
            }
            if (ValueDependent(operand)) {
                NType(node) = T;
                ValueDependent(node) = true;
                TreeProcessed(node) = false;
                return T;
            }
            // A missing type is acceptable only for an overloaded set, which T may still resolve,
            // and for a braced list, which is handled further down.
            if (S == nullptr && !isOverloadedSetReady(operand) && Type(operand) != N_AGGREGATE)
                abandon();
            // Under feature 60 a cast that does not really change the type leaves an lvalue an
            // lvalue. For (int)x with x a plain int, both stripped types are int and the constness
            // agrees, so L_Value is set again although setCategory cleared it.
            if (getFeature(60) && S != nullptr && L_Value(operand)) {
                TypeElem *t0 = delQuals(skipRefs(T)), *s0 = delQuals(skipRefs(S));
                const bool keep =
                    getFeature(61) ||
                    (EQTypes(t0, s0) && isConst(skipRefs(T)) == isConst(skipRefs(S))) ||
                    (EQTypes(delQuals(T), delQuals(S)) && grpPOINTER(Btype(T))) ||
                    (grpREFERENCE(Btype(S)) && !grpREFERENCE(Btype(T)) && EQTypes(t0, s0));
                if (keep) {
                    NType(node) = T;
                    L_Value(node) = true;
                }
            }
        }
        if (grpREFERENCE(Btype(T))) {
            TypeElem *temporary = nullptr;
            if (need_temp_for_ref_init(T, S, operand, &temporary, 1, true).status == CS_NONE) {
                MakeError(errorNonLvalueToReference, node,
                          VerbalizeType(T, false, false, false).c_str());
                abandon();
            }
        }
    }
    // A class that is so far only forward-declared but comes from a template is instantiated now,
    // because classification needs its members and bases.
    if (S != nullptr && grpCLASS(Btype(skipRefs(S)))) {
        SmallObject *cls = OBJ(Btype(skipRefs(S)));
        SmallObject *real = cls != nullptr ? getClassReal(cls) : nullptr;
        if (real != nullptr && getClassForward(real) && templateOfClass(real) != nullptr)
            MakeClassInstantiation(real, false);
    }
    // A value target reads the operand as a value, so the reference is dropped and toPointer is
    // applied. References to classes and member pointers keep their form, and so does S when c
    // already names a function, since S is compared with that function's parameter later.
    if (S != nullptr && (c == nullptr || c->function == nullptr) && !grpREFERENCE(Btype(T)) &&
        !refersToClassOrMemberPointer(S)) {
        checkRegister(skipRefs(S), operand);
        S = toPointer(skipRefs(S));
    }
    // The steps below change the function, type and kind in this working copy, and storeRecord
    // writes it to the node.
    Conv R = c != nullptr ? *c : Conv();
    const NodeTag tag = Type(node);
    if (isNamedCast(tag)) {
        // Answer 1 means the cast is refused and 3 that the check has settled it completely, so
        // the node is finished here without a standard part. Other answers continue with R as the
        // check left it.
        int answer = 1;
        switch (tag) {
        case N_DYN_CAST:
            answer = check_dynamic_cast(node, S, T, &R);
            break;
        case N_REINT_CAST:
            answer = check_reinterpret_cast(node, S, T, &R);
            break;
        case N_STATC_CAST:
            answer = check_static_cast(node, S, T, &R);
            break;
        default:
            answer = check_const_cast(node, S, T, &R);
            break;
        }
        if (answer == 1) {
            TypeError(castError(tag), true, node, T, S);
            abandon();
        }
        if (answer == 3) {
            State(node) = 2;
            TreeProcessed(node) = operand != nullptr && TreeProcessed(operand);
            L_Value(node) = isLvalue(T);
            X_Value(node) = isXvalue(T);
            storeRecord(node, R);
            NType(node) = T;
            return T;
        }
    } else if (c == nullptr) {
        R = CheckExplicitConversion(T, S, node);
    }
    R.kind = kindParam;
    if (R.status == CS_NONE) {
        if (S != nullptr) {
            TypeError(errorCannotConvert, true, node, S, T);
        } else if (operand != nullptr && isOverloadedSetReady(operand)) {
            // Only a pointer to a function or member chooses from a set of overloaded functions.
            Btype target(skipRefs(T));
            OverloadedSetError(operand, grpPOINTER(target) || grpPTRMEMB(target) ? T : nullptr);
        } else {
            MakeError(errorCannotConvertArgument, node,
                      VerbalizeType(T, false, false, false).c_str());
        }
        abandon();
    }
    // The checks may have changed the operand, so it is read again. S returns to the type recorded
    // in the operand, which undoes the decay applied for classification.
    operand = operandOf(node);
    S = operand != nullptr ? NType(operand) : S;
    S = resolveChoice(operand, R, S);
    if (operand != nullptr)
        TreeProcessed(node) = TreeProcessed(operand);
    if (R.function != nullptr) {
        SmallObject *f = PassAccmods(R.function);
        R.function = f;
        // For a value target the constructed type is the constructor's own class. For a reference
        // target R.type is left alone, since it names the temporary that the reference binds to.
        if (getObMode(f) == ObFunMemb && getCtorDtor(f) == 1 && !grpREFERENCE(Btype(T)))
            R.type = getClassType(getMembOwner(f));
        if (unevaluatedContext != 0)
            makeFunMembInstantiationCtx(f, false);
    }
    Conv *record = storeRecord(node, R);
    // listInit suppresses the conversion of the operand to the function's parameter and is passed
    // to checkUserConv as forceAccess. listHandled suppresses the standard part after a
    // user-defined conversion.
    bool listInit = false, listHandled = false;
    if (operand != nullptr && Type(operand) == N_AGGREGATE) {
        TypeElem *target = skipRefs(T);
        if (grpCLASS(Btype(target)) || grpARRAY(Btype(target))) {
            if (refuseInitListObject(target, node))
                abandon();
            // This call can turn the node itself into an N_FUN_CALL, which is why the tag is
            // tested again before each later step that treats the node as a conversion.
            resolveInitListConv(target, &R, operand, node, nullptr);
            // A class that is no aggregate is built from the list only by a constructor; an
            // aggregate's temporary is ended by the class's destructor.
            if (Type(node) != N_FUN_CALL && grpCLASS(Btype(target)) && !isAggregate(target)) {
                MakeError(errorCannotConvertArgument, node,
                          VerbalizeType(T, false, false, false).c_str());
                abandon();
            }
            if (Type(node) != N_FUN_CALL && grpCLASS(Btype(target)))
                checkTemporaryDestruction(OBJ(Btype(target)), node);
            // An aggregate's temporary is built from the fully bracketed list, whose cells of
            // the members left out hold the default constructors that build them.
            if (Type(node) != N_FUN_CALL && grpCLASS(Btype(target)) && !TypeDependent(operand) &&
                !ValueDependent(operand) &&
                !generalAggregateInitialization(target, nullptr, operand, false, true, node, true,
                                                nullptr))
                abandon();
            // Once the node is a call, the list has been consumed as its arguments. There is no
            // operand left to convert, and the source type is the type of the call.
            if (Type(node) == N_FUN_CALL) {
                operand = nullptr;
                S = NType(node);
                listInit = true;
            } else {
                operand = operandOf(node);
                S = operand != nullptr ? NType(operand) : S;
                listInit = operand != nullptr && Type(operand) == N_AGGREGATE;
            }
            listHandled = true;
        } else if (grpSCALAR(T) || (grpREFERENCE(Btype(T)) && grpARRAY(Btype(target)))) {
            // A braced scalar such as {5} for an int may leave a different operand under the node,
            // so the operand and its type are read again.
            scalarBracedProcessing(T, operand);
            operand = operandOf(node);
            S = operand != nullptr ? NType(operand) : S;
        }
    }
    // A type already in R means the reference binds to a temporary, so the bit-field itself is not
    // bound. The check writes to R, and the store that follows carries the type into the node.
    if (operand != nullptr && grpLREF(Btype(T)) && R.type == nullptr)
        checkBitfield(T, operand, &R);
    if (R.function == nullptr) {
        // The Reserve slot is written as a Conv only while the node is still a conversion, not
        // after a list has made it a call.
        if (Type(node) != N_FUN_CALL) {
            record = storeRecord(node, R);
            State(node) = 2;
        }
        return ResolveTrivialConversion(node, S, T, record, nullptr, c != nullptr, false);
    }
    // A user-defined conversion.
    SmallObject *f = R.function;
    checkUserConv(&R, node, false, listInit);
    if (Type(node) != N_FUN_CALL)
        record = storeRecord(node, R);
    // With a function there are up to three steps: operand to parameter type, the function, and
    // its result to T. For a class A with a constructor A(double), converting 3 to A first turns
    // the int into a double in place, and the result is already A.
    const bool conversionFunction = getObMode(f) == ObFunConv;
    if (!listInit && operand != nullptr) {
        TypeElem *P = UserConversionOperandType(f, S, operand);
        if (P != nullptr && S != nullptr && !EQTypes(P, S))
            ConvertToFunctionParameter(operand, S, P);
        // In an implicit conversion, a class object handed to a constructor also needs its copy
        // constructor checked. The operand is fetched anew because the conversion to the parameter
        // type may have replaced it.
        if (c != nullptr && S != nullptr && grpCLASS(Btype(skipRefs(S))) && !conversionFunction &&
            Right(node) != nullptr) {
            SmallObject *cls = OBJ(Btype(skipRefs(S)));
            Reserve(Right(node)) =
                check_copy_ctor_invocation(cls, skipRefs(S), operandOf(node), node, false);
        }
    }
    TypeElem *result = conversionFunction ? getRetType(Btype(getType(f)))
                                          : static_cast<TypeElem *>(getClassType(getMembOwner(f)));
    // Top-level qualifiers do not call for another step. With operator int() and target long, the
    // result int differs from long, so this node is retyped as int and a second conversion to long
    // is placed around it.
    if (!EQTypes(delQuals(result), delQuals(T))) {
        Semantic(node) = listInit ? Semantic(node) : result;
        NType(node) = result;
        setCategory(node, result);
        // The temporary's type belonged to the conversion to T, which the outer node now performs,
        // so it is cleared in the record of the inner step.
        record->type = nullptr;
        // In place: the outer conversion takes over the node, whose content becomes its operand.
        Node *outer = InsertSoftConversion(node, T, true);
        // The written static_cast must stay the outermost node, so the step beneath it becomes an
        // ordinary conversion. The tag was saved earlier because the node's content has moved by
        // now.
        if (Node *step = operandOf(outer); tag == N_STATC_CAST && step != nullptr) {
            Type(outer) = N_STATC_CAST;
            Type(step) = N_TYPE_CONV;
        }
        Conv fresh(CS_CONVERTIBLE, nullptr, nullptr, false);
        fresh.kind = tag == N_STATC_CAST ? 1 : kindParam;
        Conv *outerRecord = storeRecord(outer, fresh);
        if (!listHandled)
            ResolveTrivialConversion(outer, result, T, outerRecord, nullptr, c != nullptr, false);
        Node *inner = operandOf(outer);
        if (inner != nullptr)
            L_Value(outer) = L_Value(inner);
        NType(outer) = grpCLASS(Btype(T)) || grpPTRMEMB(Btype(T)) ? addNoRef_stub(T) : T;
        return NType(outer);
    }
    if (c != nullptr && !listHandled) {
        // The function already yields T, but initialising an object from that result still has its
        // own checks. They run with T on both sides and the node as operand, using a local
        // identity record so that the node's record keeps its function.
        Conv identity(CS_IDENTITY, nullptr, nullptr, false);
        ResolveTrivialConversion(node, T, T, &identity, node, true, false);
    }
    NType(node) = grpCLASS(Btype(T)) || grpPTRMEMB(Btype(T)) ? addNoRef_stub(T) : T;
    return NType(node);
}

} // namespace QOR::FEC
