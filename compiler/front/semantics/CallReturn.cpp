// Calls and returns: ResolveCall types a FUN-CALL node for each kind of callee (a typed callee, an
// overloaded set or member name, a class object with operator(), a pseudo-destructor), attaches
// the implicit object argument and sets the call's value category; ProcessCallParameters passes
// the arguments of a call through a typed callee; check_copy_ctor_invocation chooses the
// constructor that copies a class object; ProcessReturnNode converts and checks a return
// statement's value.
//
// A call node holds its callee in its first operand cell and its arguments in the second: none,
// one expression, or a LIST head whose cells hold the arguments. Once the object expression of a
// member call is known the call's semantic word holds it (state 4).

#include "compiler/front/semantics/CallReturn.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Gives up typing the current expression by throwing a Btype. check_copy_ctor_invocation catches
// that type, so whatever calls this must already have reported its error or rely on one reported
// below it.
[[noreturn]] void abandon() { throw Btype(CreateType(TP_NONE)); }

// The n-th operand cell of e (0 the first), or null.
Node *cellOf(Node *e, int n) {
    // Operand cells are chained through Right: Right(e) is cell 0, its Right is cell 1. For a
    // call, n = 1 steps once from the callee's cell to the arguments' cell. The walk ends with
    // null when the chain is shorter than n.
    Node *cell = e != nullptr ? Right(e) : nullptr;
    for (; cell != nullptr && n > 0; --n)
        cell = Right(cell);
    return cell;
}
// Null means either that the cell is missing or that it is empty. Code that has to tell the two
// apart, such as ProcessCallParameters, asks cellOf for the cell itself.
Node *operandOf(Node *e, int n) {
    Node *cell = cellOf(e, n);
    return cell != nullptr ? Down(cell) : nullptr;
}
// e must not be null, unlike in cellOf. The result is null when e has no cells; for a qualified
// name the last cell is the one holding the member's name.
Node *lastCell(Node *e) {
    Node *cell = Right(e);
    while (cell != nullptr && Right(cell) != nullptr)
        cell = Right(cell);
    return cell;
}

// A selection has three cells as the code below reads them: the object expression in cell 0, a
// written qualifier in cell 1 (empty if there is none) and the member in cell 2.
bool isSelection(Node *n) {
    return n != nullptr && (Type(n) == N_DIR_PTR || Type(n) == N_INDR_PTR);
}
bool isMemberFunction(SmallObject *f) {
    return f != nullptr && (getObMode(f) == ObFunMemb || getObMode(f) == ObFunConv);
}
// 1 for a constructor, 2 for a destructor, 0 for anything else, including null and conversion
// functions, so the result can be compared without testing f first.
int ctorDtorOf(SmallObject *f) {
    return f != nullptr && getObMode(f) == ObFunMemb ? getCtorDtor(f) : 0;
}
// References are looked through, so a callee of type X& counts as a class object just as X does.
bool isClassType(TypeElem *t) { return t != nullptr && grpCLASS(Btype(skipRefs(t))); }

// A constructor of cls whose first parameter is a reference to cls and whose other parameters
// have default arguments.
bool copiesItsClass(SmallObject *ctor, SmallObject *cls) {
    TypeElem *type = getType(ctor);
    const int n = type != nullptr ? getNumPars(Btype(type)) : 0;
    // A constructor without a type gives n = 0 and leaves here, which is why the code below may
    // use type without testing it.
    if (n < 1 || getCtorDtor(ctor) != 1)
        return false;
    TypeElem *first = IRI::getParamType(Btype(type), 0);
    // Only an lvalue reference counts: X(X&&) is not taken for a copying constructor.
    if (!grpLREF(Btype(first)))
        return false;
    TypeElem *referred = skipRefs(first);
    if (!grpCLASS(Btype(referred)) || !sameClass(OBJ(Btype(referred)), cls))
        return false;
    // Parameter 0 is the source, so the search for defaults starts at 1: X(X&, int = 0) is
    // accepted, X(X&, int) is not.
    for (int p = 1; p < n; ++p)
        if (getParamDef(Btype(type), p) == nullptr)
            return false;
    return true;
}

std::string objectText(SmallObject *o) { return VerbalizeObject(o, false, false, false); }
std::string typeText(TypeElem *t) { return VerbalizeType(t, false, false, false); }

// The object expression carried by a qualified name, or null.
Node *qualifiedObject(Node *q) {
    // The object stands in the first cell, and only when another cell follows it. With a single
    // cell, that cell is the name itself and there is no object.
    return q != nullptr && Type(q) == N_QUAL_NAME && Right(q) != nullptr && Right(Right(q)) &&
                   Down(Right(q)) != nullptr
               ? Down(Right(q))
               : nullptr;
}

// The semantic word may be read as a node in state 4 only; in another state it can hold a function
// object, as ResolveCall reads it for operator(). Even in state 4 the result can be null, for a
// call that has no object.
Node *callObject(Node *call) {
    return State(call) == 4 ? static_cast<Node *>(Semantic(call)) : nullptr;
}
// The object is not placed in any operand cell: the call reaches it through the semantic word, and
// the object points back through Up alone. Code that walks the cells of a call therefore does not
// meet it.
void setCallObject(Node *call, Node *object) {
    Semantic(call) = object;
    State(call) = 4;
    if (object != nullptr)
        Up(object) = call;
}

// The argument expressions of a call, in order; empty cells of a LIST are skipped.
template <typename F> void forEachArgument(Node *call, F f) {
    // The walk holds on to the cell and not to the argument, so f may put another node under the
    // cell without breaking the iteration.
    Node *args = operandOf(call, 1);
    if (args == nullptr)
        return;
    if (Type(args) != N_LIST) {
        f(args);
        return;
    }
    for (Node *cell = Right(args); cell != nullptr; cell = Right(cell))
        if (Down(cell) != nullptr)
            f(Down(cell));
}

// The function type a callee type calls, through references and pointers.
TypeElem *calledFunctionType(TypeElem *type, Node *callee) {
    // A reference is removed first, then at most one pointer or closure step is taken. void
    // (&)(int) and void (*)(int) both give void(int); int gives null, which ResolveFunction
    // reports as a call of something that is not a function.
    TypeElem *t = type;
    if (grpREFERENCE(Btype(t))) {
        TypeElem *referred = skipRefs(t);
        if (grpPOINTER(Btype(referred))) {
            // A reference to a pointer has to be read before it can be followed, so the callee is
            // turned into an rvalue and the type that results is tested below.
            Node *operand = callee;
            t = PopUpRValue(&operand, t, false);
        } else {
            t = referred;
        }
    }
    if (grpFUNC(Btype(t)))
        return t;
    if (grpPOINTER(Btype(t)) || grpCLOSURE(Btype(t))) {
        TypeElem *pointee = NextCode(Btype(t), true, true);
        if (pointee != nullptr && grpFUNC(Btype(pointee)))
            return pointee;
    }
    return nullptr;
}

// The deduced return type of a function outside any lambda without a specified one, with the
// function it belongs to: another function starts without one.
struct {
    // There is one slot for all functions. ProcessReturnNode compares this pointer with the
    // current function and starts the slot afresh when they differ.
    SmallObject *function = nullptr;
    // Null until a return statement of that function has fixed a type.
    TypeElem *type = nullptr;
} deducedOutside;

} // namespace

// Functions are told apart by the address of their object alone, so clearing the slot keeps a type
// deduced earlier from being taken for that of a later function at the same address.
void resetDeducedReturn() { deducedOutside = {}; }

TypeElem *addNoRef_stub(TypeElem *type) { return type; }
void setFunctionOutline(SmallObject *) {}

// ---- Call resolution ----

void setProcForCall(Node *call) {
    // The callee is marked at once, but the call itself only when nothing below it is still open.
    // The flag is only ever set here; an unfinished call keeps the value it had.
    Node *callee = operandOf(call, 0);
    if (callee != nullptr)
        TreeProcessed(callee) = true;
    Node *object = callObject(call);
    // A call on a class object is not held up by its object expression; for other callees an
    // unprocessed object leaves the call open.
    if (callee != nullptr && !isClassType(NType(callee)) && object != nullptr &&
        !TreeProcessed(object))
        return;
    // A call without arguments keeps the initial true and so counts as finished.
    bool all = true;
    forEachArgument(call, [&](Node *a) { all = all && TreeProcessed(a); });
    if (all)
        TreeProcessed(call) = true;
}

// Types a call again whose function was chosen on an earlier pass. The overload is not chosen a
// second time: only the object, if it is missing or unfinished, and the arguments are gone through
// again.
void repeatedCall(Node *call, SmallObject *f) {
    Node *object = callObject(call);
    if (object == nullptr || !TreeProcessed(object))
        convert_hidden_this(call, f);
    forEachArgument(call, [](Node *a) { Tree_Type(a, false); });
    setProcForCall(call);
}

// Gives warnings only; the call is returned unchanged whichever way the function leaves.
Node *CallVirtual(Node *call, SmallObject *f, int qualified) {
    const bool pure = getObMode(f) == ObFunMemb && getFunMembPureVirtual(f);
    // A written qualifier, as in B::f(), calls exactly the function named and not an overrider, so
    // a pure function is worth a warning wherever the call stands.
    if (qualified != 0) {
        if (pure)
            MakeWarning(warningQualifiedPureVirtualCall, call, objectText(f).c_str());
        return call;
    }
    SmallObject *context = GetContext();
    Node *object = callObject(call);
    SmallObject *named = dataRefObject(object);
    // Inside a constructor or destructor, virtual calls on the object itself do not reach a more
    // derived class. The warning is limited to an object named this: other->f() in a constructor
    // gives none.
    if (pure && ctorDtorOf(context) != 0 && named != nullptr && getObXIdent(named) == NameThis)
        MakeWarning(warningPureVirtualCallInCtor, call, objectText(f).c_str());
    return call;
}

// Works in three steps: find the object expression (the one on the call, the one inside a
// qualified name, or an implicit this), convert it to the class named by a written qualifier, then
// convert it to the class that owns f. The result is stored with setCallObject.
void convert_hidden_this(Node *call, SmallObject *f) {
    // Free functions and static members take no object, so their calls stay as they are.
    if (!isMemberFunction(f) || getStorage(f) == ST_STATIC)
        return;
    Node *callee = operandOf(call, 0);
    const bool qualified = callee != nullptr && Type(callee) == N_QUAL_NAME;
    Node *object = callObject(call);
    const bool ctor = ctorDtorOf(f) == 1;
    // An unqualified call of an ordinary member, f() inside its own class, gets a this node. A
    // constructor is left out because it can be called without any object, as in X(1).
    if (object == nullptr && !qualified && !ctor) {
        SmallObject *p = nullptr;
        if (FirstParameter(p, true)) {
            object = CreateThisNode(p);
            setCallObject(call, object);
        }
    } else if (object == nullptr && qualified) {
        object = qualifiedObject(callee);
        if (object != nullptr) {
            // The object moves from the qualified name to the call. Its old cell is emptied so
            // that the node does not hang in two places, where destroying the qualified name would
            // take the object with it.
            Down(Right(callee)) = nullptr;
        } else {
            SmallObject *p = nullptr;
            if (FirstParameter(p, true))
                object = CreateThisNode(p);
        }
        if (object != nullptr) {
            setCallObject(call, object);
            Tree_Type(object, false);
        }
    }
    SmallObject *objectClass = nullptr;
    SmallObject *naming = nullptr;
    bool throughPointer = false;
    if (object != nullptr) {
        TypeElem *type = Tree_Type(object, false);
        // The class of a dependent object is not known yet, so no base can be chosen for it.
        if (TypeDependent(object))
            return;
        TypeElem *t = skipRefs(type != nullptr ? type : NType(object));
        // p->f() and x.f() differ from here on only in throughPointer: the conversions aim at a
        // pointer to the class for the first and at a reference to it for the second.
        if (t != nullptr && grpPOINTER(Btype(t))) {
            throughPointer = true;
            t = NextCode(Btype(t), true, true);
        }
        if (t != nullptr && grpCLASS(Btype(t)))
            objectClass = OBJ(Btype(t));
        if (qualified) {
            Node *namingCell = cellOf(callee, 1);
            // The second cell names a qualifier only if a third follows it; otherwise it is the
            // member's own name.
            Node *namingNode =
                namingCell != nullptr && Right(namingCell) != nullptr ? Down(namingCell) : nullptr;
            naming = dataRefObject(namingNode);
            // A qualifier that refers to no object directly can still have a class type, and the
            // class is then read from that type.
            if (naming == nullptr && namingNode != nullptr && NType(namingNode) != nullptr)
                naming = OBJ(Btype(skipRefs(NType(namingNode))));
            if (naming != nullptr && getObMode(naming) == ObClass) {
                TypeElem *target = getClassType(naming);
                if (t != nullptr) {
                    // The object's own qualifiers are carried over, so that naming a base does not
                    // drop them: a const D reached through B:: is converted to const B, not to B.
                    if (isConst(t))
                        target = addConst(target);
                    if (isVolat(t))
                        target = addVolat(target);
                }
                TypeElem *source = type;
                if (throughPointer) {
                    target = addPtr(target);
                } else {
                    target = addRef(target);
                    source = addRef(skipRefs(type));
                }
                // An object already of the named class needs no conversion. For x.B::f() with x of
                // a class D derived from B, the object is converted to B&.
                if (objectClass != nullptr && !sameClass(objectClass, naming)) {
                    Conv c =
                        CompareTypes(target, source, nullptr, object, nullptr, true, false, false);
                    // CS_NONE means that the object cannot be converted to the class written
                    // before the name, so it is no object for that member.
                    if (c.status == CS_NONE) {
                        MakeError(errorMemberWithoutObject, namingNode, objectText(f).c_str());
                    } else {
                        if (Up(object) == call)
                            Up(object) = nullptr;
                        object = InsertConversion(object, target, source, &c, false);
                        setCallObject(call, object);
                    }
                }
            } else {
                // The qualifier names no class, as with the empty qualifier of an unqualified
                // member name. The shell is dropped and the inner name becomes the callee itself.
                // A pointer to the old callee is stale as the call's operand after this, so
                // callers must fetch it again with operandOf(call, 0).
                naming = nullptr;
                if (Node *name = lastCell(callee); name != nullptr && Down(name) != nullptr) {
                    Node *inner = Down(name);
                    Down(name) = nullptr;
                    Down(Right(call)) = inner;
                    Up(inner) = Right(call);
                    callee = inner;
                }
            }
        }
    }
    // Only a constructor may go on without an object. Any other non-static member that reaches
    // this point has nothing to work on.
    if (object == nullptr) {
        if (!ctor)
            MakeError(errorMemberWithoutObject, call, objectText(f).c_str());
        return;
    }
    if (objectClass == nullptr)
        return;
    SmallObject *owner = getMembOwner(f);
    // Nothing to convert when f was declared in the object's own class. When d.f() finds f in a
    // base B of D, the code below turns d into B&, or a D* into B*.
    if (owner == nullptr || sameClass(objectClass, owner))
        return;
    TypeElem *ownerType = getClassType(owner);
    TypeElem *target = throughPointer ? static_cast<TypeElem *>(addPtr(ownerType))
                                      : static_cast<TypeElem *>(addRef(ownerType));
    // The object hangs from the call by its up link only; a conversion inserted below that
    // parent would take the call's place in the statement chain and cut off what follows it.
    if (Up(object) == call)
        Up(object) = nullptr;
    // A result above 1 makes the base ambiguous. The error does not stop the work: the conversion
    // is still inserted, so the tree stays complete.
    if (check_class_unambigous(objectClass, naming != nullptr ? naming : owner, 0, 0) > 1)
        MakeError(errorAmbiguousMember, call, objectText(f).c_str());
    if (!EQTypes(NType(object), target))
        object = InsertSoftConversion(object, target, false);
    // Needed even when no conversion was inserted, because the up link was cleared above.
    setCallObject(call, object);
}

// Finishes a call whose function and result type T are known: warnings for virtual calls, checks
// on a class result, the call's type, and the folding of an offset. ResolveCall runs it after
// setting the value category, which the folding may have to undo.
void CallPostProcessing(Node *call, TypeElem *T, int qualified) {
    Node *callee = operandOf(call, 0);
    // A call through a written qualifier keeps its qualified name: the function is its member.
    SmallObject *f = dataRefObject(
        callee != nullptr && Type(callee) == N_QUAL_NAME ? Operand(callee, 2) : callee);
    if (f != nullptr && isFunction(f) && getType(f) != nullptr && grpFUNC(Btype(getType(f))) &&
        getStorage(f) == ST_VIRTUAL)
        CallVirtual(call, f, qualified);
    if (f != nullptr && getObMode(f) == ObFunMemb) {
        SmallObject *cls = getMembOwner(f);
        // A member of a template cannot be finished here. The call is marked as unprocessed again
        // and the checks on its result are skipped.
        if (cls != nullptr && IRI::isInTemplate(cls)) {
            TreeProcessed(call) = false;
            return;
        }
        if (getCtorDtor(f) == 1 && cls != nullptr && f == getReprDefaultConstructor(GiveRepr(cls)))
            CheckDefaultCtor(cls, callee, 1, false, nullptr);
    }
    Reserve(call) = nullptr;
    if (T != nullptr && (grpCLASS(Btype(T)) || grpPTRMEMB(Btype(T)))) {
        if (grpCLASS(Btype(T))) {
            SmallObject *cls = OBJ(Btype(T));
            // An instance such as X<int> may be declared but not yet laid out. It is instantiated
            // before the tests below, which would otherwise refuse a result type that can be
            // completed.
            if (cls != nullptr && getClassForward(cls) && templateOfClass(cls) != nullptr)
                MakeClassInstantiation(cls, true);
            // Read after the instantiation above, so that the class tested reflects it.
            SmallObject *real = cls != nullptr ? getClassReal(cls) : nullptr;
            if (real != nullptr && getClassForward(real))
                MakeError(errorReturnsIncompleteType, call, typeText(T).c_str());
            else if (real != nullptr && getClassAbstract(real))
                MakeError(errorReturnsAbstractType, call, typeText(T).c_str());
        }
        T = addNoRef_stub(T);
    }
    // For constructor and destructor calls ResolveCall has already stored the type, and that one
    // is kept.
    if (NType(call) == nullptr)
        NType(call) = T;
    // A __offsetof call is the member's offset wherever it stands, not only where a constant
    // is required: no function is called for it.
    if (!TypeDependent(call) && !ValueDependent(call)) {
        general_type offset = check_offsetof(call, false);
        if (offset.kind == CT_INTEGER) {
            CreateIntConstNode(offset._82.value.integer, T, call, true);
            // A constant is neither an lvalue nor an xvalue, whatever ResolveCall derived from the
            // declared result type.
            L_Value(call) = false;
            X_Value(call) = false;
        }
    }
}

// Has two routes. With calleeType the function type is known and the arguments are passed through
// ProcessCallParameters; without it an overload is chosen from the arguments and the name node is
// overwritten with a reference to it. Returns the function's return type, or null when the call
// has to wait and is marked dependent.
TypeElem *ResolveFunction(TypeElem *calleeType, Node *call) {
    Node *callee = operandOf(call, 0);
    TypeElem *functionType = nullptr;
    if (calleeType != nullptr) {
        // A type that still depends on a template says nothing certain about the function called.
        if (CheckTypeForTemplate(calleeType, false) != 0) {
            TypeDependent(call) = true;
            return nullptr;
        }
        functionType = calledFunctionType(calleeType, callee);
        if (functionType == nullptr) {
            MakeError(errorCallOfNonfunction, call);
            abandon();
        }
    }
    Node *rewritten = callee;
    if (callee != nullptr && Type(callee) == N_QUAL_NAME) {
        // Under a qualified name the node to rewrite is the name in the last cell; the qualifier
        // around it stays, since CallPostProcessing looks for the function inside it.
        Node *name = lastCell(callee);
        rewritten = name != nullptr ? Down(name) : nullptr;
    }
    if (calleeType != nullptr) {
        if (isSelection(callee))
            InsertSoftConversion(callee, NType(callee), false);
        // A member selection resolved to its function leaves the object as it was written: it
        // becomes the function's own class, the base the function was found in.
        if (SmallObject *f = dataRefObject(callee); f != nullptr && callObject(call) != nullptr)
            convert_hidden_this(call, f);
        // The defaults of a function made from a template are made for it before they are read.
        instantiateDefaultArguments(dataRefObject(callee));
        // An implicit destructor declares the hidden parameter that its callers never name.
        SmallObject *called = dataRefObject(rewritten);
        const bool implicitDtor = called != nullptr && getObMode(called) == ObFunMemb &&
                                  getCtorDtor(called) == 2 && getFunMembGenerated(called);
        Node *given = cellOf(call, 1);
        // An implicit destructor called without arguments skips the argument check, which would
        // count its hidden parameter as missing; it only gets the check of CheckDefaultCtor.
        if (!implicitDtor || (given != nullptr && Down(given) != nullptr))
            ProcessCallParameters(functionType, call, false, false);
        else
            CheckDefaultCtor(call, called, false);
        setProcForCall(call);
        return getRetType(Btype(functionType));
    }
    // State 3 together with the processed flag is what the end of this function leaves on a chosen
    // name. Meeting it again means that the overload is settled, and the type kept on the call is
    // the answer.
    if (rewritten != nullptr && State(rewritten) == 3 && TreeProcessed(rewritten) &&
        NType(call) != nullptr) {
        repeatedCall(call, dataRefObject(rewritten));
        return NType(call);
    }
    // The object is only looked at here, for its type and qualifiers. convert_hidden_this takes it
    // out of the qualified name later, once the function is known.
    Node *object = callObject(call);
    if (object == nullptr)
        object = qualifiedObject(callee);
    TypeElem *objectType = nullptr;
    bool objConst = false, objVolatile = false, objRvalue = false;
    if (object != nullptr) {
        objectType = NType(object) != nullptr ? NType(object) : Tree_Type(object, false);
        TypeElem *t = objectType != nullptr ? skipRefs(objectType) : nullptr;
        // For an object given as a pointer the qualifiers that matter are those of the class
        // pointed to: with const X *p, p->f() is matched as a call on a const object.
        if (t != nullptr && !grpCLASS(Btype(t)) && NextCode(Btype(t), true, true) != nullptr)
            t = NextCode(Btype(t), true, true);
        if (t != nullptr) {
            objConst = isConst(t);
            objVolatile = isVolat(t);
        }
        // X().f() is a call on an rvalue. p->f() is not, even if p itself is a temporary, because
        // what p points to is an lvalue.
        objRvalue =
            objectType != nullptr && !grpPOINTER(Btype(skipRefs(objectType))) && !L_Value(object);
    }
    SmallObject *chosen = nullptr;
    // A conversion function named alone, or by its bare name in a member (a qualified name over
    // the implicit object), is one of its class's conversions.
    Node *conversion = callee != nullptr && Type(callee) == N_MEMBER_CONV         ? callee
                       : rewritten != nullptr && Type(rewritten) == N_MEMBER_CONV ? rewritten
                                                                                  : nullptr;
    if (conversion != nullptr)
        chosen =
            ExplicitConvBestmatching(conversion, static_cast<SmallObject *>(Reserve(conversion)),
                                     static_cast<TypeElem *>(Semantic(conversion)), objectType,
                                     objConst, objVolatile, objRvalue);
    else
        chosen =
            BestMatching(callee, Right(Right(call)), objectType, objConst, objVolatile, objRvalue);
    // Without a choice the call is treated as dependent, and the null makes ResolveCall stop as
    // well.
    if (chosen == nullptr) {
        TypeDependent(call) = true;
        return nullptr;
    }
    chosen = PassAccmods(chosen);
    // The tree in the reserve word belongs to the name node, so it is destroyed before the word is
    // cleared for the node's new use.
    if (rewritten != nullptr && Type(rewritten) == N_INCOMPLFUN && Reserve(rewritten) != nullptr) {
        DestroyTree(static_cast<Node *>(Reserve(rewritten)), 1);
        Reserve(rewritten) = nullptr;
    }
    // A static member needs no object, so the whole qualified name, with any object in it,
    // collapses into the reference to the function.
    if (callee != nullptr && Type(callee) == N_QUAL_NAME && getStorage(chosen) == ST_STATIC &&
        isMemberFunction(chosen))
        rewritten = callee;
    if (rewritten == nullptr)
        rewritten = callee;
    // The node becomes a plain reference, which has no operands. They are destroyed while it still
    // has its old kind, and the links are cleared so that they are not reached again.
    if (Right(rewritten) != nullptr) {
        DestroyTree(Right(rewritten), 1);
        Right(rewritten) = nullptr;
    }
    if (Down(rewritten) != nullptr && Type(rewritten) != N_DATA_REF) {
        DestroyTree(Down(rewritten), 1);
        Down(rewritten) = nullptr;
    }
    Type(rewritten) = N_DATA_REF;
    Reserve(rewritten) = nullptr;
    Semantic(rewritten) = chosen;
    NType(rewritten) = getType(chosen);
    L_Value(rewritten) = true;
    // For a qualified name callee is the outer node and rewritten the inner one. Both get the
    // function's type, because later code such as setProcForCall asks the outer node.
    if (callee != nullptr) {
        NType(callee) = getType(chosen);
        L_Value(callee) = true;
    }
    State(rewritten) = 3;
    TreeProcessed(rewritten) = true;
    // Marks an ordinary call, with or without an object. ResolveCall relies on this to tell it
    // from a call through operator(). It has to come before the next line, which reads the object
    // through callObject.
    State(call) = 4;
    convert_hidden_this(call, chosen);
    setProcForCall(call);
    return getRetType(Btype(getType(chosen)));
}

// Types a call and returns its type. Null means that it stays unresolved, for instance because
// something in it is dependent; an error that leaves no type is thrown through abandon. The callee
// may be replaced along the way, so it is fetched from its cell again after each step that can do
// so.
TypeElem *ResolveCall(Node *call) {
    Node *callee = operandOf(call, 0);
    if (callee == nullptr)
        return nullptr;
    // A bare member name is not typed by itself below: like an overloaded set, it waits for the
    // arguments. calleeType stays null for both, which sends ResolveFunction to overload choice.
    const bool memberName = Type(callee) == N_MEMBER;
    Node *memberCell = isSelection(callee) ? cellOf(callee, 2) : nullptr;
    Node *namingCell = isSelection(callee) ? cellOf(callee, 1) : nullptr;
    // A member named without qualification inside its class is a qualified-name tree over the
    // implicit object with an empty qualifier: only a written qualifier makes the call qualified.
    const int qualified =
        (Type(callee) == N_QUAL_NAME && Operand(callee, 1) != nullptr) ||
        (memberCell != nullptr && namingCell != nullptr && Down(namingCell) != nullptr);
    // A pseudo-destructor's member node names the pseudo-destructor object.
    const bool pseudoDtor = memberCell != nullptr && Down(memberCell) != nullptr &&
                            Semantic(Down(memberCell)) == getPseudoDtor();
    if (Type(callee) == N_INCOMPLFUN) {
        ResolveIncompleteCall(call);
        if (TypeDependent(call))
            return nullptr;
    }
    TypeElem *calleeType = nullptr;
    SmallObject *qualifier = nullptr;
    Node *templateArgs = nullptr;
    if (isOverloadedSet(callee, &qualifier, &templateArgs) == nullptr && !memberName) {
        calleeType = Tree_Type(callee, false);
        TypeDependent(call) = TypeDependent(call) || TypeDependent(callee);
        if (TypeDependent(call))
            return nullptr;
        // Typing the callee may have put another node in its cell, possibly an incomplete function
        // name, which is why that test is repeated below.
        callee = operandOf(call, 0);
        // Neither a type nor a set of candidates: there is nothing to call yet.
        if (calleeType == nullptr && isOverloadedSet(callee, &qualifier, &templateArgs) == nullptr)
            return nullptr;
        if (Type(callee) == N_INCOMPLFUN) {
            ResolveIncompleteCall(call);
            if (TypeDependent(call))
                return nullptr;
        }
    }
    if (Node *object = qualifiedObject(callee); object != nullptr) {
        Tree_Type(object, false);
        // Dependence passes upwards, from the object to the qualified name and from there to the
        // call.
        TypeDependent(callee) = TypeDependent(callee) || TypeDependent(object);
        TypeDependent(call) = TypeDependent(call) || TypeDependent(callee);
        if (TypeDependent(call))
            return nullptr;
    }
    if (pseudoDtor) {
        // No call remains, but the object expression is still evaluated: the call's node takes
        // it over, turned to void. The node keeps its place (a statement keeps its link to the
        // next one), and the code generator evaluates it as any discarded expression.
        Node *object = operandOf(callee, 0);
        if (object != nullptr) {
            // Unhooks the object first, because the next step destroys everything below the call.
            Down(Right(callee)) = nullptr;
            Up(object) = nullptr;
        }
        DestroyTree(Right(call), 1);
        Right(call) = nullptr;
        // With no object expression there is nothing left to evaluate, and the node becomes an
        // empty N_SYNC.
        if (object == nullptr) {
            Type(call) = N_SYNC;
            Semantic(call) = nullptr;
            Reserve(call) = nullptr;
            return calleeType;
        }
        // Copying the object over the call would also copy the object's place in the tree. These
        // three links are saved and put back; Right is taken from the object, since it leads to
        // the object's operands.
        Node *left = Left(call), *down = Down(call), *up = Up(call);
        *call = *object;
        Left(call) = left;
        Down(call) = down;
        Up(call) = up;
        // The first operand cell still points back at the old node and has to be turned to its new
        // owner.
        if (Right(call) != nullptr)
            Left(Right(call)) = call;
        // Only the node itself goes: its operands now belong to the call.
        DeleteNode(object);
        InsertSoftConversion(call, CreateType(TP_VOID), true);
        return calleeType;
    }
    if (calleeType != nullptr && isClassType(calleeType)) {
        TypeElem *type = OverloadedOperator(N_FUN_CALL, calleeType, nullptr, call, nullptr);
        // For a class object the call means its operator(). If no usable one is found the
        // expression has no type to go on with.
        if (OverloadedOperatorError() || type == nullptr)
            abandon();
        return type;
    }
    bool ctorDtorCall = false;
    SmallObject *named = dataRefObject(callee);
    if (named != nullptr && getObMode(named) == ObAcc)
        named = PassAccmods(named);
    if (named != nullptr && getObMode(named) == ObFunMemb &&
        (getCtorDtor(named) == 1 || getCtorDtor(named) == 2)) {
        SmallObject *cls = getMembOwner(named);
        if (callObject(call) == nullptr && cls != nullptr) {
            // Without an object, as in X(1), the call makes an object that must also be destroyed.
            // The destructor is therefore checked for access and deletion, and instantiated,
            // although the source does not name it.
            SmallObject *dtor = getReprDestructor(GiveRepr(cls));
            if (dtor != nullptr) {
                if (!isTrivial(dtor))
                    setFunctionOutline(dtor);
                CheckDefaultCtor(call, dtor, false);
                CheckAccessRights(dtor, call, nullptr, nullptr);
                checkDeleted(dtor, call);
                makeFunMembInstantiationCtx(dtor, false);
            }
        }
        TypeElem *classType = cls != nullptr ? static_cast<TypeElem *>(getClassType(cls)) : nullptr;
        // Stored before ResolveFunction runs, so that the later tests for a missing type keep it:
        // X(1) has type X, and a destructor call has type void.
        NType(call) = getCtorDtor(named) == 2 ? static_cast<TypeElem *>(getFundamentalType(TP_VOID))
                                              : classType;
        ctorDtorCall = true;
    }
    TypeElem *result = ResolveFunction(calleeType, call);
    if (result == nullptr)
        return nullptr;
    if (NType(call) == nullptr)
        NType(call) = result;
    TypeElem *T = result;
    // convert_hidden_this may have replaced a qualified name by its inner name, so the callee is
    // read once more.
    callee = operandOf(call, 0);
    // A member function of a class instance gets its body once it is called.
    if (Node *target = callee != nullptr && (isSelection(callee) || Type(callee) == N_QUAL_NAME)
                           ? operandOf(callee, 2)
                           : callee) {
        SmallObject *called = dataRefObject(target);
        if (called != nullptr && (getObMode(called) == ObFunMemb || getObMode(called) == ObFunConv))
            makeFunMembInstantiationCtx(called, false);
    }
    // Outside state 4 the semantic word of such a call holds the operator function, and its return
    // type decides the result.
    const bool throughOperator = Type(call) == N_FUN_CALL && State(call) != 4 &&
                                 Semantic(call) != nullptr && callee != nullptr &&
                                 isClassType(NType(callee));
    if (throughOperator)
        T = getRetType(Btype(getType(static_cast<SmallObject *>(Semantic(call)))));
    const bool lref = grpLREF(Btype(T));
    const bool rref = grpRREF(Btype(T));
    // With features 114 and 60 both off, a result of type int& is an lvalue, int&& an xvalue and
    // int neither. With 114 on, an ordinary call counts int&& as an lvalue too, as it does a
    // constructor or destructor call. With 60 on, class results count as lvalues and the xvalue
    // flag is not touched.
    if (throughOperator || !getFeature(114)) {
        if (!getFeature(60)) {
            L_Value(call) = lref || grpFUNC(Btype(T));
            X_Value(call) = rref && !L_Value(call);
        } else {
            L_Value(call) = lref || rref || grpCLASS(Btype(T));
        }
    } else if (!getFeature(60)) {
        L_Value(call) = lref || rref || ctorDtorCall;
    } else {
        L_Value(call) = lref || rref || grpCLASS(Btype(T)) || ctorDtorCall;
    }
    CallPostProcessing(call, T, qualified);
    // A constructor or destructor result that points or refers to something is returned as the
    // type behind it; any other result is returned as it is.
    if (ctorDtorCall)
        return NextCode(Btype(T), true, true) != nullptr ? NextCode(Btype(T), true, true) : T;
    if (grpCLASS(Btype(T)) || grpPTRMEMB(Btype(T)))
        return addNoRef_stub(T);
    return T;
}

// Chooses the constructor that makes a cls object from source and checks that it may be used at
// the given place. Null means that no constructor is needed or that none was found; the second
// case is reported here.
SmallObject *check_copy_ctor_invocation(SmallObject *cls, TypeElem *type, Node *source, Node *at,
                                        bool allowMove) {
    // If the copy constructor of this class is already being matched, the same search is not
    // started again from inside itself.
    if (!isClassType(type) || cls == BestMatchingForCopyCtorOfClass)
        return nullptr;
    // A class without constructors (a C structure) is copied as it is.
    if (cls != nullptr && FindCtorInClass(cls) == nullptr)
        return nullptr;
    SmallObject *f = nullptr;
    try {
        BestMatchCodes code = BM_FOUND;
        Conv conversion;
        // The move is tried first, by presenting an lvalue source as an rvalue, as for a local
        // object in a return statement. The flag belongs to the tree, so it is put back on both
        // ways out, including an exception.
        if (allowMove && source != nullptr && L_Value(source)) {
            L_Value(source) = false;
            SmallObject *moving = nullptr;
            try {
                moving = ConstrBestmatching(type, getClassType(cls), source, false, true, &code,
                                            &conversion);
            } catch (...) {
                L_Value(source) = true;
                throw;
            }
            L_Value(source) = true;
            SmallObject *m = moving != nullptr ? PassAccmods(moving) : nullptr;
            // The first attempt counts only if it found a constructor taking an rvalue reference.
            // If it settled on X(const X&), that result is dropped and the match is made again
            // below with source as the lvalue it is.
            if (m != nullptr && getNumPars(Btype(getType(m))) >= 1 &&
                grpRREF(Btype(IRI::getParamType(Btype(getType(m)), 0))))
                f = m;
        }
        if (f == nullptr) {
            SmallObject *chosen =
                ConstrBestmatching(type, getClassType(cls), source, true, true, &code, &conversion);
            f = chosen != nullptr ? PassAccmods(chosen) : nullptr;
        }
        if (f != nullptr) {
            // The chosen constructor may be a member of a class instance and is instantiated
            // before the checks on its access, defaults and deletion.
            makeFunMembInstantiationCtx(f, false);
            CheckAccessRights(f, at, nullptr, nullptr);
            CheckDefaultCtor(at, f, false);
            checkDeleted(f, at);
        } else {
            MakeError(errorNoCopyConstructor, at, typeText(type).c_str());
        }
    } catch (const Btype &) {
    }
    // A thrown Btype ends the work above without reaching the caller. f then keeps what had been
    // chosen so far, so a result other than null does not prove that the checks were completed.
    return f;
}

// ---- Argument passing ----

void MakeErrorTypeMismatch(int number, TypeElem *functionType, Node *at) {
    // number is the argument's position counted from 1: the caller's index 0 is reported as
    // argument 1.
    MakeError(errorParameterTypeMismatch, at, number, typeText(functionType).c_str());
}

void MakeErrorTypeMismatch(int number, SmallObject *function, Node *at) {
    MakeError(errorParameterTypeMismatch, at, number, objectText(function).c_str());
}

// Finds the type under which an argument without a matching parameter is passed. A reference is
// replaced by the type it refers to, arithmetic types are promoted and nullptr becomes void*; the
// result then goes through toPointer.
TypeElem *EllipsisArgumentConversion(TypeElem *t, Node *argument) {
    if (t != nullptr && grpREFERENCE(Btype(t)))
        t = NextCode(Btype(t), true, true);
    if (t == nullptr)
        return t;
    if (grpARITHM(Btype(t)) || grpENUM(Btype(t))) {
        if (grpARITHM(Btype(t)))
            t = Promotion(Btype(t), argument, true);
    } else if (grpCLASS(Btype(t))) {
        SmallObject *cls = OBJ(Btype(t));
        SmallObject *copy = nullptr;
        // Looks through the constructors for the first one that copies the class. If it is not
        // trivial, passing the object through an ellipsis earns a warning, but the type stays the
        // class.
        for (SmallObject *c = cls != nullptr && getBlock(cls) != nullptr ? FindCtorInClass(cls)
                                                                         : nullptr;
             c != nullptr; c = getOverload(c))
            if (getObMode(c) == ObFunMemb && copiesItsClass(c, cls)) {
                copy = c;
                break;
            }
        if (copy != nullptr && !isTrivial(copy))
            MakeWarning(warningClassThroughEllipsis, argument);
    } else if (grpNULLPTR(Btype(t))) {
        t = addPtr(getFundamentalType(TP_VOID));
    }
    return toPointer(t);
}

// Inserts the conversion of one argument. The result tells ProcessOneCallParameter whether to warn
// about a temporary bound to a reference. Rank 6 marks an ellipsis argument, for which
// parameterType and conversion are worked out here and the caller's values are not used.
bool ProcessOneArgument(Node *argument, TypeElem *argumentType, TypeElem *parameterType, int rank,
                        Conv *conversion) {
    if (rank != 6)
        parameterType = toPointer(parameterType);
    // An argument without a type of its own, such as a braced list, takes the type of the
    // parameter.
    if (argumentType == nullptr) {
        if (Type(argument) == N_AGGREGATE && isAggregate(parameterType)) {
            Node *holder = Up(argument);
            bracketAggregateList(parameterType, argument);
            // The list built takes the argument's place.
            if (holder != nullptr && Down(holder) != nullptr)
                argument = Down(holder);
            // The converted list has to be attached to the node now in the tree, so argument was
            // fetched again from its holder above.
            resolveInitListConv(parameterType, conversion, argument, nullptr, nullptr);
        } else {
            InsertConversionEx(argument, parameterType, conversion, false, true);
        }
        NType(argument) = parameterType;
        L_Value(argument) = grpLREF(Btype(parameterType));
        return L_Value(argument);
    }
    Conv promoted;
    if (rank == 6) {
        parameterType = EllipsisArgumentConversion(argumentType, argument);
        // The caller compared no types for an ellipsis argument, so the comparison is made here,
        // from the argument's type to its promoted one. The pointer set below refers to a local
        // and is good only until this function returns.
        promoted = CompareTypes(parameterType, argumentType, nullptr, nullptr, nullptr, false,
                                false, false);
        conversion = &promoted;
    }
    Node *converted = InsertConversionEx(argument, parameterType, conversion, false, true);
    if (conversion->type != nullptr) {
        // The inserted conversion node takes over the value category of the expression under it.
        if (converted != nullptr && Type(converted) == N_TYPE_CONV && Right(converted) != nullptr &&
            Down(Right(converted)) != nullptr)
            L_Value(converted) = L_Value(Down(Right(converted)));
        return true;
    }
    return false;
}

void ProcessOneCallParameter(Node *call, Node *argument, TypeElem *functionType, int i,
                             bool narrowing) {
    TypeElem *argumentType = Tree_Type(argument, false);
    // A dependent argument cannot be compared with its parameter yet and is left as it stands.
    if (TypeDependent(argument) || ValueDependent(argument))
        return;
    const int n = getNumPars(Btype(functionType));
    TypeElem *parameterType = nullptr;
    // Starts as an ellipsis argument, rank 6; a parameter at position i changes it to 1 for an
    // identical type or 4 for a convertible one. For f(int, ...) called with two arguments, i = 0
    // is compared with int and i = 1 keeps rank 6.
    int rank = 6;
    Conv conversion;
    if (i < n) {
        parameterType = IRI::getParamType(Btype(functionType), i);
        conversion = CompareTypes(parameterType, argumentType, argument, argument, nullptr, true,
                                  false, false);
        if (conversion.status == CS_IDENTITY) {
            rank = 1;
        } else if (conversion.status == CS_CONVERTIBLE) {
            rank = 4;
        } else {
            // A status the classification leaves undetermined (what the braced-list stubs
            // answer) cannot be converted either: the argument would reach the call as it is.
            MakeErrorTypeMismatch(i + 1, functionType, call);
            return;
        }
    } else {
        // An ellipsis sets no type, so the argument's own type stands in until ProcessOneArgument
        // promotes it.
        parameterType = argumentType;
    }
    if (narrowing)
        checkNarrowing(parameterType, argument);
    if (ProcessOneArgument(argument, argumentType, parameterType, rank, &conversion))
        MakeWarning(warningTemporaryForReference, call, i + 1);
}

// Checks the number of arguments, adds the default ones and converts each to its parameter. With
// direct set, the node passed as call is itself the one argument, matched with parameter 0, and no
// count is made.
void ProcessCallParameters(TypeElem *functionType, Node *call, bool direct, bool narrowing) {
    if (direct) {
        ProcessOneCallParameter(call, call, functionType, 0, narrowing);
        return;
    }
    const int n = getNumPars(Btype(functionType));
    // The first default marks the end of the required parameters, since those after it have
    // defaults too. For f(int, int = 1, int = 2) n is 3 and required is 1: one argument is enough,
    // none is an error.
    int required = n;
    for (int p = 0; p < n; ++p)
        if (getParamDef(Btype(functionType), p) != nullptr) {
            required = p;
            break;
        }
    Node *holder = cellOf(call, 1);
    Node *args = holder != nullptr ? Down(holder) : nullptr;
    int given = 0;
    if (args != nullptr && Type(args) == N_LIST) {
        // Empty cells are counted as well, in step with the position kept in the conversion loop
        // below.
        for (Node *cell = Right(args); cell != nullptr; cell = Right(cell))
            ++given;
    } else if (args != nullptr) {
        given = 1;
    }
    if (given > n && !getEllipsis(Btype(functionType))) {
        MakeError(errorExtraParameters, call, typeText(functionType).c_str());
        return;
    }
    if (given < n) {
        if (given < required) {
            MakeError(errorMissingParameters, call, typeText(functionType).c_str());
            return;
        }
        // A call written without arguments may lack the second cell. It is created and linked in
        // both directions so that the defaults have a place to hang from.
        if (holder == nullptr) {
            holder = CreateNode(N_EMPTY);
            Node *first = cellOf(call, 0);
            Right(first) = holder;
            Left(holder) = first;
        }
        // A default expression belongs to the function type and serves every call. Each call gets
        // its own copy, because conversions will be inserted into it.
        auto clone = [&](int p) {
            return clone_tree(getParamDef(Btype(functionType), p), false, false);
        };
        // A single defaulted argument goes straight into the cell, in the same form as a single
        // written argument; a LIST is built only when there are more parameters.
        if (given == 0 && n == 1) {
            Node *c = clone(0);
            Down(holder) = c;
            Up(c) = holder;
            Semantic(holder) = holder;
            args = c;
        } else {
            // A lone written argument becomes the first cell of a new LIST. For f(a) with three
            // parameters the list ends up as a, then the defaults of parameters 1 and 2.
            if (args == nullptr || Type(args) != N_LIST) {
                Node *list = CreateInitList(N_LIST);
                if (args != nullptr)
                    AddListNode(list, args, false);
                Down(holder) = list;
                Up(list) = holder;
                args = list;
            }
            for (int p = given; p < n; ++p) {
                AddListNode(args, clone(p), false);
                Node *cell = lastCell(args);
                Semantic(cell) = cell;
            }
        }
    }
    bool processed = true;
    if (args != nullptr && Type(args) == N_LIST) {
        int position = 0;
        for (Node *cell = Right(args); cell != nullptr; cell = Right(cell), ++position) {
            // An empty cell has nothing to convert, but the loop still advances the position, so
            // that later arguments meet their own parameters.
            if (Down(cell) == nullptr)
                continue;
            ProcessOneCallParameter(call, Down(cell), functionType, position, narrowing);
            processed = processed && TreeProcessed(Down(cell));
        }
    } else if (args != nullptr) {
        ProcessOneCallParameter(call, args, functionType, 0, narrowing);
        // The conversion may have replaced the argument, so it is read from its cell again. If it
        // has turned into a LIST it is wrapped in one more node: directly under the cell, its
        // elements would be taken for separate arguments of the call.
        Node *now = Down(holder);
        if (now != nullptr && Type(now) == N_LIST) {
            Node *wrapper = CreateNode(N_EMPTY);
            NType(wrapper) = NType(now);
            Down(holder) = wrapper;
            Up(wrapper) = holder;
            Down(wrapper) = now;
            Up(now) = wrapper;
            now = wrapper;
        }
        processed = now != nullptr && TreeProcessed(now);
    }
    // The flag is overwritten and not just set: one unfinished argument makes the call unfinished.
    TreeProcessed(call) = processed;
}

// ---- Return statements ----

void ProcessReturnNode(Node *ret) {
    // Types the returned expression with the return type R in mind, deduces R where it is auto,
    // converts the value to R and last looks for the address of a local object. A return without a
    // value skips to the check at the end.
    SmallObject *context = GetContext();
    TypeElem *contextType =
        context != nullptr ? static_cast<TypeElem *>(getType(context)) : nullptr;
    TypeElem *R = contextType != nullptr ? getRetType(Btype(contextType)) : nullptr;
    if (State(ret) == 2)
        return;
    // State 2 keeps a statement from being converted twice. Inside a template it is not set, so
    // the statement can be processed again later.
    if (context == nullptr || !IRI::isInTemplate(context))
        State(ret) = 2;
    Node *holder = Right(ret);
    Node *E = holder != nullptr ? Down(holder) : nullptr;
    TypeElem *S = nullptr;
    if (E != nullptr) {
        {
            // Typing an expression such as the name of an overloaded function can need the type it
            // is meant for. R is offered for that only while this block lasts; the sentinel then
            // restores the former value.
            GlobVarSentinel<TypeElem *, &FAddrContext> addressContext(R);
            S = Tree_Type(E, false);
        }
        E = Down(holder);
        if (R != nullptr && CheckTypeForTemplate(R, false) != 0)
            return;
        const bool ready = S != nullptr && TreeProcessed(E);
        // An overloaded set or a braced list has no finished type of its own but can still be
        // converted, because R decides what it becomes. Anything else unfinished waits.
        if (!ready && !isOverloadedSetReadyEx(E) && Type(E) != N_AGGREGATE)
            return;
        if (R != nullptr && classVOID(Btype(R))) {
            // return g(); in a void function is accepted when g returns void, unless feature 47 is
            // on.
            if ((S == nullptr || !classVOID(Btype(S))) || getFeature(47))
                MakeError(errorVoidReturnsValue, nullptr);
            return;
        }
        if (S != nullptr)
            S = delQuals(S);
        if (TypeDependent(E))
            return;
    } else if (R != nullptr && CheckTypeForTemplate(R, false) != 0) {
        return;
    }
    if (R != nullptr && NUM(Btype(R), true) == TT_AUTO) {
        // Inside a lambda the descriptor keeps the type; a function outside any lambda keeps
        // it here.
        LambdaDescriptor *lambda = currentLambdaDescriptor();
        if (lambda == nullptr && deducedOutside.function != context)
            deducedOutside = {context, nullptr};
        // A reference to the slot itself, so that the assignments below store the type where the
        // next return statement of the same lambda or function will find it.
        TypeElem *&deduced = lambda != nullptr ? lambda->last : deducedOutside.type;
        if (deduced != nullptr && E != nullptr) {
            // Once a type is fixed, a further return with an expression passes only if the fixed
            // type and the new one are both void.
            if (!(classVOID(Btype(deduced)) && S != nullptr && classVOID(Btype(S))))
                MakeError(errorReturnWithoutSpecifiedType, ret);
        } else if (deduced == nullptr) {
            // A return without value after the deduction counts as void (accepted after a void
            // deduction, refused after any other).
            if (E == nullptr)
                deduced = getFundamentalType(TP_VOID);
            else if (NType(E) != nullptr)
                deduced = NType(E);
            else
                MakeError(errorReturnWithoutSpecifiedType, E);
        } else if (!classVOID(Btype(deduced))) {
            MakeError(errorReturnWithoutSpecifiedType, ret);
        }
        // A deduced class result is built in the caller's object as any class result is, by
        // the constructor the conversion to it chooses.
        if (E == nullptr || deduced == nullptr || deduced != NType(E) || !grpCLASS(Btype(deduced)))
            return;
        R = deduced;
    }
    if (E != nullptr) {
        // Constructors and destructors have no result to convert to.
        if (ctorDtorOf(context) == 0) {
            Conv c = CompareTypes(R, S, nullptr, E, nullptr, true, false, false);
            if (c.status != CS_NONE) {
                // Moving instead of copying is considered only for a class result made from an
                // lvalue without a conversion function, as in return local;, and only if
                // determineMovePossible agrees for this function.
                bool move = R != nullptr && grpCLASS(Btype(R)) && c.function == nullptr &&
                            L_Value(E) && determineMovePossible(E, context);
                InsertConversionEx(E, R, &c, move, true);
            } else if (S != nullptr) {
                // The message depends on what is known of the value: a type that does not convert,
                // an expression without a type, or a braced list.
                TypeError(errorCannotConvert, true, ret, skipRefs(S), R);
            } else if (Type(E) != N_AGGREGATE) {
                MakeError(errorReturnExpressionConversion, E, typeText(R).c_str());
            } else {
                MakeError(errorReturnAggregateConversion, E, typeText(R).c_str());
            }
            if (Reserve(holder) != nullptr) {
                Reserve(ret) = Reserve(holder);
                Reserve(holder) = nullptr;
            }
        }
        // The conversion may have put a new node in the cell.
        E = Down(holder);
        // Only an expression that forms an address can designate a local object: the address
        // of a name, or a name returned by reference. Nothing else is evaluated here.
        Node *inner = E;
        // Conversions, including those just inserted, are peeled off to reach the expression as
        // written.
        while (inner != nullptr && Type(inner) == N_TYPE_CONV && Right(inner) != nullptr)
            inner = Down(Right(inner));
        // The object named is read from the tree: the constant evaluator gives no value for the
        // address of an automatic object.
        Node *named = nullptr;
        // Two forms are recognised: return &x; with a pointer result, and return x; with a
        // reference result.
        if (inner != nullptr && Type(inner) == N_UNARY_AND && grpPOINTER(Btype(R)))
            named = Operand(inner, 0);
        else if (inner != nullptr && R != nullptr && grpREFERENCE(Btype(R)))
            named = inner;
        auto *o = named != nullptr && Type(named) == N_DATA_REF
                      ? static_cast<SmallObject *>(Semantic(named))
                      : nullptr;
        // A local reference is left out: returning r after int &r = *p; gives the object r refers
        // to, not r itself.
        if (NType(E) != nullptr && o != nullptr && getObMode(o) == ObVar &&
            getObXIdent(o) != nullptr && getType(o) != nullptr &&
            !grpREFERENCE(Btype(getType(o)))) {
            const int storage = getStorage(o);
            // A static local outlives the call, so only automatic and register variables are
            // warned about.
            if (storage == ST_AUTO || storage == ST_REGISTER)
                MakeWarning(warningReturnsLocalAddress, E, getObIdent(o));
        }
        return;
    }
    // Reached only by a return without a value. It is an error when the function has a result to
    // give, unless feature 21 is on; constructors, destructors and void functions may return this
    // way.
    if (!getFeature(21) && R != nullptr && !classVOID(Btype(R)) && ctorDtorOf(context) == 0) {
        const std::string name = objectText(context);
        // A function containing assembly may set its result there, so with feature 54 on this is
        // only a warning.
        if (getFeature(54) && getHasAsm(context))
            MakeWarning(errorNoReturnValue, ret, name.c_str());
        else
            MakeError(errorNoReturnValue, ret, name.c_str());
    }
}

} // namespace QOR::FEC
