// The resolution of operators with class or enumeration operands: unary and binary operators,
// assignment, the call of a class object, the chain of operator -> and the conditional operator.
// A chosen operator function turns the operator node into a call of it; a built-in candidate
// that wins leaves the node to the built-in typing.

#include "compiler/front/semantics/OperatorServices.h"
#include "compiler/front/semantics/Overloading.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/CallReturn.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/ClassConversion.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/FunctionSets.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

// A use of a deleted function is an error at the use.
void checkDeleted(SmallObject *f, Node *node) {
    if (getDeleted(f))
        MakeError(errorDeletedFunctionUse, node, VerbalizeObject(f, false, false, false));
}

namespace {

// Describes only the latest operator: OverloadedOperator clears it on entry and completeClass sets
// it, so it has to be read before another operator is resolved.
bool overloading_error = false;

TypeElem *noRefs(TypeElem *t) { return t != nullptr ? skipRefs(t) : nullptr; }
// Leaves the typing of the whole expression by an exception that carries an empty type; code after
// a call of this is not reached.
[[noreturn]] void abandon() { throw Btype(CreateType(TP_NONE)); }

// References are not looked through here, so callers strip them first.
bool classOrEnum(TypeElem *t) { return t != nullptr && (grpCLASS(t) || grpENUM(t)); }

// The class of a type (references removed), instantiated when it is a declared specialisation;
// null with error 558 when it stays incomplete.
SmallObject *completeClass(TypeElem *t, Node *node) {
    SmallObject *cls = OBJ(noRefs(t));
    if (cls == nullptr)
        return nullptr;
    // When another object is recorded as the real class, the checks below and the result use that
    // one.
    if (SmallObject *real = getClassReal(cls))
        cls = real;
    // Instantiation comes before the test for completeness because it can turn a merely declared
    // specialisation into a complete class; the error is for what is still incomplete afterwards.
    if (isClassByTemplate(cls) && getForward(cls))
        MakeClassInstantiation(cls, false);
    if (getForward(cls)) {
        MakeError(errorOperateIncomplete, node, VerbalizeObject(cls, false, false, false));
        overloading_error = true;
        return nullptr;
    }
    return cls;
}

// A class or pointer-to-member result is kept as an lvalue reference to it.
TypeElem *resultType(TypeElem *ret) {
    // A function returning class S by value yields S&, while int stays int and an S& or S&& result
    // is left as it is.
    TypeElem *plain = noRefs(ret);
    if (plain != nullptr && !grpREFERENCE(ret) && (grpCLASS(plain) || grpPTRMEMB(plain)))
        return addRef(ret);
    return ret;
}

void checkChosen(SmallObject *f, Node *node, TypeElem *objectType) {
    if (f == nullptr || getObMode(f) != ObFunMemb)
        return;
    // The access check also gets the class of the object the member is applied to, or null when
    // the first operand has no class type.
    SmallObject *cls =
        objectType != nullptr && grpCLASS(noRefs(objectType)) ? OBJ(noRefs(objectType)) : nullptr;
    CheckAccessRights(f, node, nullptr, cls);
    checkDeleted(f, node);
}

// Operands of !, && and || that no operator function takes are converted to bool as a condition
// is, explicit conversion functions included: a class operand gets the conversion in its place.
void convertToBool(const std::vector<Node *> &operands) {
    for (Node *operand : operands) {
        TypeElem *type = operand != nullptr ? noRefs(NType(operand)) : nullptr;
        if (type != nullptr && grpCLASS(type)) {
            CreateTypeConversion(CreateType(TP_BOOL), operand, false, true);
            // The new conversion is typed at once, because the caller reads the operand's type
            // again straight after this.
            Tree_Type(operand, false);
        }
    }
}

} // namespace

bool OverloadedOperatorError() { return overloading_error; }

// Filters out operands without class or enumeration type, sends the tag to its own resolver, and
// then gives the node the type of the chosen function's result. Without a chosen function the
// result is the type of the winning built-in candidate, the type the node already has, or null for
// the built-in typing.
TypeElem *OverloadedOperator(int tag, TypeElem *first, TypeElem *second, Node *node,
                             bool *builtin) {
    overloading_error = false;
    if (first == nullptr) {
        // A function template named alone has no type without a context to choose by: it is
        // reported before the expression is abandoned.
        Node *operand = Right(node) != nullptr ? Down(Right(node)) : nullptr;
        if (operand != nullptr && isOverloadedSetReady(operand))
            OverloadedSetError(operand, nullptr);
        abandon();
    }
    TypeElem *a = noRefs(first);
    TypeElem *b = noRefs(second);
    // One class or enumeration operand is enough: for int + S the first test fails and the second
    // lets resolution go on, while int + int leaves here.
    if (!classOrEnum(a)) {
        if (second == nullptr)
            return nullptr;
        if (!classOrEnum(b)) {
            // The functions stored by the parser are removed, so that the built-in typing finds an
            // empty semantic word.
            if (isNMOverloadableOperatorNode(NodeTag(tag)))
                Semantic(node) = nullptr;
            return nullptr;
        }
    }
    XSYM *name = OperatorName(tag);
    if (name == nullptr)
        return nullptr;
    SmallObject *chosen = nullptr;
    TypeElem *builtinType = nullptr;
    switch (NodeTag(tag)) {
    case N_ASSIGN:
        chosen = OverloadedAssignOperator(name, a, b, node, builtin);
        break;
    case N_FUN_CALL:
        chosen = OverloadedCallOperator(name, a, node);
        break;
    case N_INDR_PTR:
        chosen = OverloadedSelectOperator(name, a, node);
        // This branch returns before checkChosen, since the resolver of the chain has already
        // checked access and deletion for each function it went through.
        if (chosen != nullptr)
            return ProcessSelector(node, getRetType(getType(chosen)));
        if (builtin != nullptr)
            *builtin = true;
        return NType(node);
    case N_UNARY_AND:
        // Whether an incomplete class overloads & cannot be known yet, so its address is taken
        // with the built-in operator and no instantiation is forced.
        if (grpCLASS(a) && OBJ(a) != nullptr &&
            getForward(getClassReal(OBJ(a)) != nullptr ? getClassReal(OBJ(a)) : OBJ(a))) {
            if (builtin != nullptr)
                *builtin = true;
            return nullptr;
        }
        [[fallthrough]];
    default:
        if (isNMOverloadableOperatorNode(NodeTag(tag)))
            Reserve(node) = nullptr;
        // The types go in with their references kept, unlike in the branches above, which pass the
        // stripped ones.
        chosen = OverloadedBinaryOrUnaryOperator(tag, first, second, node, &builtinType);
        // A dependent node returns before the clearing below, so the functions found at parse time
        // stay in its semantic word.
        if (TypeDependent(node))
            return nullptr;
        // After a successful choice this word may hold the object of the member call, so it is
        // cleared only when nothing was chosen.
        if (chosen == nullptr)
            Semantic(node) = nullptr;
        State(node) = NS_NOT_DEFINED;
        break;
    }
    // The built-in candidate is described by a function type, whose return type is the type of the
    // expression.
    if (chosen == nullptr)
        return builtinType != nullptr ? getRetType(builtinType) : NType(node);
    checkChosen(chosen, node, first);
    TypeElem *ret = getRetType(getType(chosen));
    // A class object called through a conversion function has the result type of the function
    // converted to. For a conversion to int (*)(char), the pointer is removed, the function type
    // is left, and the call has type int.
    if (tag == N_FUN_CALL && getObMode(chosen) == ObFunConv) {
        TypeElem *target = noRefs(ret);
        if (target != nullptr && grpPOINTER(target))
            target = NextCode(target, false, false);
        ret = target != nullptr && grpFUNC(target) ? getRetType(target) : ret;
    }
    // Taken from the declared return type before resultType runs, since that turns a class
    // returned by value into a reference and would make it look like an lvalue.
    L_Value(node) = ret != nullptr && grpLREF(ret);
    ret = resultType(ret);
    NType(node) = ret;
    State(node) = NS_PTR_TO_TABLE;
    return ret;
}

// Ranks three sources of candidates in one matcher: built-in candidates from the operand types,
// members of the first operand's class, and the non-members kept in the semantic word. A winning
// function rewrites the node; a winning built-in is reported through builtinType with a null
// result.
SmallObject *OverloadedBinaryOrUnaryOperator(int tag, TypeElem *first, TypeElem *second, Node *node,
                                             TypeElem **builtinType) {
    const NodeTag t = NodeTag(tag);
    std::vector<Node *> operands;
    // The operands hang below a chain of cells linked by Right, and each cell holds its operand in
    // Down.
    for (Node *cell = Right(node); cell != nullptr; cell = Right(cell))
        operands.push_back(Down(cell));
    // For the conditional operator, first and second are the types of its second and third
    // operands, yet all three are passed to the matcher. An arrow passes just its object, not the
    // member name.
    int count = 0;
    if (t == N_QUESTION)
        count = 3;
    else if (t == N_INDR_PTR)
        count = 1;
    else
        count = second != nullptr ? 2 : 1;
    // A postfix increment or decrement takes the operator functions with the dummy int
    // parameter, and only those.
    const int most = (t == N_POST_INC || t == N_POST_DEC) ? 2 : count;
    Bestmatcher bm(BM_OPERATOR, false, false, false);
    // Least and most are equal, so the arity is exact: a + b asks for 2 and -a for 1, counting the
    // object of a member function as an argument.
    bm.setArgsNumber(most, most);
    for (int i = 0; i < count && i < int(operands.size()); ++i) {
        Node *operand = operands[size_t(i)];
        bm.setArg(i, operand != nullptr ? NType(operand) : nullptr, operand);
    }
    if (t == N_POST_INC || t == N_POST_DEC)
        bm.setArg(1, CreateType(TP_INT), nullptr);
    // These tags have a meaning for class operands even without an operator function, so finding
    // no viable one is not an error for them. The first group also gets no built-in candidates,
    // whereas the logical ones do.
    const bool drop = t == N_INDR_PTR || t == N_UNARY_AND || t == N_COMMA;
    const bool logical = t == N_NEGATION || t == N_LOG_AND || t == N_LOG_OR;
    bm.setDropOnNoViable(drop || logical);
    bm.setName(OperatorName(tag));
    bm.setLookupArguments(Right(node));
    if (!drop)
        FindConversionForOper(first, second, node, &bm);
    // Members come from the first operand alone: S + int considers the members of S, but int + S
    // depends on non-members and built-in candidates.
    TypeElem *a = noRefs(first);
    if (a != nullptr && grpCLASS(a)) {
        SmallObject *cls = OBJ(a);
        // A specialisation that is only declared has no members to find yet, so it is instantiated
        // before the lookup.
        if (cls != nullptr && isClassByTemplate(cls) && getForward(cls))
            MakeClassInstantiation(cls, false);
        int out = 0;
        if (SmallObject *members =
                FindMemberPrev(cls, OperatorName(tag), &out, true, SK_ORDINARY, true))
            addChainToFunSet(members, &bm, nullptr);
    }
    // Read before the word is cleared further down; it is null when the parser found no visible
    // function.
    auto *set = static_cast<Node *>(Semantic(node));
    TypeElem *slot = nullptr;
    SmallObject *chosen = bm.ordinaryBestmatching(set, nullptr, a, &slot);
    // The semantic word and the state are left alone here, because the stored function set is
    // still needed once the dependent types are known.
    if (bm.dependent()) {
        TypeDependent(node) = true;
        return nullptr;
    }
    Semantic(node) = nullptr;
    State(node) = NS_NOT_DEFINED;
    if (builtinType != nullptr)
        *builtinType = slot;
    // No choice with no viable candidate is handled here; no choice with viable ones means that a
    // built-in candidate won or that none could be preferred, and goes on below.
    if (chosen == nullptr && bm.getNViables() == 0) {
        if (drop) {
            // An arrow is not checked here: the null result tells the caller that the chain has
            // ended at this type.
            if (t != N_INDR_PTR) {
                Node *op1 = operands.size() > 0 ? operands[0] : nullptr;
                Node *op2 = operands.size() > 1 ? operands[1] : nullptr;
                Check_Types(node, a, second, op1, op2, false, builtinType);
            }
            return nullptr;
        }
        if (logical) {
            convertToBool(operands);
            Node *op2 = count == 2 ? operands[1] : nullptr;
            // The types are read from the operands again, since the conversion to bool has just
            // changed those of class type.
            Check_Types(node, NType(operands[0]), op2 != nullptr ? NType(op2) : nullptr,
                        operands[0], op2, false, builtinType);
            return nullptr;
        }
        // The conditional operator's own diagnostics (112, 106) say it better than its name.
        if (templateErrorChecking && t != N_QUESTION) {
            XSYM *name = OperatorName(tag);
            MakeError(errorNoMatching, node, name != nullptr ? name->text : "operator");
        }
        return nullptr;
    }
    if (chosen != nullptr) {
        TransformOperatorCall(node, chosen);
        return chosen;
    }
    if (slot != nullptr) {
        // The caller finishes the conditional operator itself: the filled slot tells it to try the
        // operand types once more.
        if (t == N_QUESTION)
            return nullptr;
        // The operands are fetched from the node again, not from the vector, so that a conversion
        // put in their place by the matching is what gets checked.
        Node *op1 = Operand(node, 0);
        Node *op2 = Operand(node, 1);
        Check_Types(node, op1 != nullptr ? NType(op1) : nullptr,
                    op2 != nullptr ? NType(op2) : nullptr, op1, op2, false, nullptr);
    }
    return nullptr;
}

Node *TransformOperatorCall(Node *node, SmallObject *function) {
    const NodeTag tag = Type(node);
    // A trivial assignment stays an assignment node and is not turned into a call, although the
    // caller still reports the function as chosen.
    if (tag == N_ASSIGN && isTrivial(function))
        return node;
    Node *ref = CreateDataRefNode(function);
    NType(ref) = getType(function);
    TreeProcessed(ref) = true;
    Pos(ref) = Pos(node);
    // The arrow node itself stays, and only its object is replaced by a call: p->m becomes
    // p.operator->()->m. The next step of a chain then finds this call as its operand.
    if (tag == N_INDR_PTR) {
        Node *cell = Right(node);
        Node *object = cell != nullptr ? Down(cell) : nullptr;
        if (object != nullptr)
            Up(object) = nullptr;
        Node *call = CreateUnTree(CreateNode(N_FUN_CALL), ref);
        // A member call keeps its object in the semantic word and not among the arguments, so the
        // object is first detached from its old parent.
        Semantic(call) = object;
        BindNodes(cell, call, 0);
        TypeElem *ret = getRetType(getType(function));
        L_Value(call) = isLvalue(ret);
        X_Value(call) = isXvalue(ret);
        NType(call) = resultType(ret);
        TreeProcessed(call) = true;
        return node;
    }
    // The cells are collected before any link is changed, because the chain is taken apart and
    // rebuilt below.
    std::vector<Node *> cells;
    for (Node *cell = Right(node); cell != nullptr; cell = Right(cell))
        cells.push_back(cell);
    Node *object = nullptr;
    size_t first = 0;
    // For a + b, a member function gets the object a and the argument b; a non-member gets no
    // object and both operands as arguments.
    if (getObMode(function) == ObFunMemb && !cells.empty()) {
        object = Down(cells[0]);
        if (object != nullptr)
            Up(object) = nullptr;
        first = 1;
    }
    std::vector<Node *> args(cells.begin() + long(first), cells.end());
    for (Node *cell : args)
        Left(cell) = nullptr;
    // The int parameter of a postfix operator gets 0, so that the call passes every argument.
    if (tag == N_POST_INC || tag == N_POST_DEC) {
        Node *zero = CreateIntegerNode(0);
        NType(zero) = CreateType(TP_INT);
        TreeProcessed(zero) = true;
        Pos(zero) = Pos(node);
        Node *cell = CreateNode(N_EMPTY);
        BindNodes(cell, zero, 0);
        args.push_back(cell);
    }
    // The node is reused in place, so whatever points to the operator now points to the call. Its
    // old chain is cut first, and the function reference becomes the first cell.
    Right(node) = nullptr;
    Type(node) = N_FUN_CALL;
    Semantic(node) = object;
    State(node) = NS_PTR_TO_TREE;
    Node *refCell = CreateNode(N_EMPTY);
    BindNodes(refCell, ref, 0);
    BindNodes(node, refCell, 1);
    // A non-member call with several arguments needs a list node: the function's cell is followed
    // by one cell holding the list, and the argument cells hang to the right of it. For x++ with a
    // non-member, that list holds x and 0.
    if (getObMode(function) != ObFunMemb && args.size() > 1) {
        Node *list = CreateNode(N_LIST);
        BindNodes(list, args[0], 1);
        for (size_t i = 1; i < args.size(); ++i)
            BindNodes(args[i - 1], args[i], 1);
        Right(args.back()) = nullptr;
        Node *listCell = CreateNode(N_EMPTY);
        BindNodes(listCell, list, 0);
        BindNodes(refCell, listCell, 1);
    } else {
        // Otherwise the argument cells follow the function's cell directly. With no argument, as
        // for a member -a, the loop does nothing and the function's cell ends the chain.
        Node *prev = refCell;
        for (Node *cell : args) {
            BindNodes(prev, cell, 1);
            prev = cell;
        }
        Right(prev) = nullptr;
    }
    setProcForCall(node);
    return node;
}

SmallObject *OverloadedAssignOperator(XSYM *name, TypeElem *left, TypeElem *right, Node *node,
                                      bool *builtin) {
    if (left == nullptr || !grpCLASS(left)) {
        if (builtin != nullptr)
            *builtin = true;
        return nullptr;
    }
    // A filled reserve word marks a node that is resolved to a constructor and not to operator =.
    // The value is then operand 0, and it is converted to the type of the constructor's first
    // parameter.
    if (Reserve(node) != nullptr) {
        Node *init = Operand(node, 0);
        SmallObject *ctor = check_copy_ctor_invocation(OBJ(left), right, init, node, false);
        if (ctor != nullptr && init != nullptr)
            InsertConversion(init, getParamType(getType(ctor), 0), NType(init), nullptr, true);
        return ctor;
    }
    // The class has to be complete before its assignment operators are looked for, as an
    // instantiation may be what declares them.
    SmallObject *cls = completeClass(left, node);
    if (cls == nullptr)
        return nullptr;
    if (FindAssOp(cls) == nullptr) {
        // A class without a declared assignment is copied whole, as in C, when that is trivial.
        if (builtin != nullptr && getClassTriviallyCopyable(cls))
            *builtin = true;
        return nullptr;
    }
    SmallObject *chosen = OverloadedBinaryOrUnaryOperator(N_ASSIGN, left, right, node, nullptr);
    if (chosen == nullptr && right != nullptr && isVolat(right))
        MakeError(errorNoMatchForCall, node, name != nullptr ? name->text : "");
    return chosen;
}

// A class object can be called through its operator() or through a conversion to a function, so
// both kinds compete in one ranking. The first kind keeps the object as the callee; the second
// converts the callee and leaves an ordinary call.
SmallObject *OverloadedCallOperator(XSYM *name, TypeElem *object, Node *call) {
    SmallObject *cls = completeClass(object, call);
    if (cls == nullptr)
        return nullptr;
    // The object's const and volatile take part in the ranking, so that a const object does not
    // select a non-const operator().
    Bestmatcher bm(BM_CALL_OBJECT, isConst(object), isVolat(object), false);
    std::vector<Node *> args;
    Node *calleeCell = Right(call);
    for (Node *cell = calleeCell != nullptr ? Right(calleeCell) : nullptr; cell != nullptr;
         cell = Right(cell)) {
        Node *arg = Down(cell);
        // A call without arguments has an empty argument cell.
        if (arg == nullptr)
            continue;
        // Several arguments come as one list node and are flattened here; a single argument stands
        // directly in its cell.
        if (Type(arg) == N_LIST) {
            for (Node *inner = Right(arg); inner != nullptr; inner = Right(inner))
                args.push_back(Down(inner));
        } else {
            args.push_back(arg);
        }
    }
    // No fixed arity: a call operator may leave trailing parameters to their default arguments.
    bm.setArgsNumber(int(args.size()), -1);
    {
        // The arguments are ranked by their types: they are typed first, as a named call's are.
        GlobVarSentinel<TypeElem *, &FAddrContext> addressContext(&AnyFType);
        for (size_t i = 0; i < args.size(); ++i)
            bm.setArg(int(i), args[i] != nullptr ? Tree_Type(args[i], false) : nullptr, args[i]);
    }
    if (SmallObject *calls = FindOperator(name, cls))
        addChainToFunSet(calls, &bm, nullptr);
    // The array of conversion functions ends with a null entry, and the pointer itself is null for
    // a class that has none.
    if (SmallObject **conversions = get_class_conversions(cls)) {
        for (SmallObject **f = conversions; *f != nullptr; ++f) {
            // References and then one pointer level are removed. Conversions to int (&)(int) and
            // int (*)(int) therefore qualify, but one to int (**)(int) is still a pointer after
            // that and is left out.
            TypeElem *target = getType(*f) != nullptr ? noRefs(getRetType(getType(*f))) : nullptr;
            if (target != nullptr && grpPOINTER(target))
                target = NextCode(target, false, false);
            if (target != nullptr && grpFUNC(target))
                bm.addFunction(*f, nullptr);
        }
    }
    bm.setName(NameCall);
    SmallObject *chosen = bm.ordinaryBestmatching(nullptr, nullptr, nullptr, nullptr);
    if (bm.dependent()) {
        TypeDependent(call) = true;
        return nullptr;
    }
    if (chosen == nullptr)
        return nullptr;
    Node *callee = Operand(call, 0);
    if (getObMode(chosen) == ObFunMemb) {
        SmallObject *owner = getMembOwner(chosen);
        TypeElem *ownerType = owner != nullptr ? getClassType(owner) : nullptr;
        TypeElem *calleeType = callee != nullptr ? delQuals(noRefs(NType(callee))) : nullptr;
        // An operator() inherited from a base needs the object as that base: calling a D through
        // B::operator() converts the callee from D to B. Qualifiers are removed from the callee's
        // type first, so const alone does not count as a difference.
        if (callee != nullptr && ownerType != nullptr && !EQTypes(calleeType, ownerType)) {
            TypeElem *target = nullptr;
            // The conversion binds a reference, so its kind follows the callee: an lvalue gets an
            // lvalue reference, a temporary an rvalue reference where the feature is on. Otherwise
            // the temporary's own type is made an lvalue reference first.
            if (L_Value(callee)) {
                target = addRef(ownerType);
            } else if (getFeature(183)) {
                target = addRRef(ownerType);
            } else {
                NType(callee) = addRef(NType(callee));
                target = addRef(ownerType);
            }
            InsertConversion(callee, target, NType(callee), nullptr, true);
        }
        // Trailing parameters the call leaves out take their default arguments, added to the
        // argument cell as a named call's are.
        const int count = getNumPars(Btype(getType(chosen)));
        // With 3 parameters and 1 argument, the defaults start at index 1 and 2 of them are added.
        // With no arguments they start at 0, in the empty argument cell.
        if (Node *arguments = calleeCell != nullptr ? Right(calleeCell) : nullptr;
            arguments != nullptr && int(args.size()) < count)
            addDefaults(chosen, arguments, int(args.size()), count - int(args.size()), false);
        Semantic(call) = chosen;
    } else if (callee != nullptr) {
        // The conversion goes onto the callee itself, which then has the function type, or the
        // pointer to it, that the conversion function returns.
        TypeElem *ret = getRetType(getType(chosen));
        InsertConversion(callee, ret, NType(callee), nullptr, true);
        if (grpREFERENCE(ret)) {
            Node *slot = callee;
            PopUpRValue(&slot, ret, false);
        }
    }
    setProcForCall(call);
    return chosen;
}

SmallObject *OverloadedSelectOperator(XSYM *name, TypeElem *object, Node *node) {
    (void)name;
    // The original object is kept before the loop starts, because each step replaces operand 0
    // with a call.
    Reserve(node) = Operand(node, 0);
    std::vector<SmallObject *> chain;
    SmallObject *last = nullptr;
    // Follows the chain until a type that is not a class, or a class without a usable operator ->.
    // If the one of A returns B and the one of B returns T*, both are applied, the loop stops at
    // T*, and the function of B is the result.
    TypeElem *current = object;
    for (;;) {
        current = noRefs(current);
        if (current == nullptr || grpPOINTER(current) || !grpCLASS(current))
            break;
        SmallObject *f =
            OverloadedBinaryOrUnaryOperator(N_INDR_PTR, current, nullptr, node, nullptr);
        if (f == nullptr)
            break;
        bool repeated = false;
        for (SmallObject *g : chain)
            repeated = repeated || sameObject(g, f);
        // Ever-new functions (instances of a template, each returning the next) end at a fixed
        // depth, as a repeated one does.
        if (repeated || int(chain.size()) >= maxArrowChain) {
            MakeError(errorArrowOperatorLoop);
            return nullptr;
        }
        chain.push_back(f);
        // Access is checked against the class of this step, not that of the original object, so it
        // has to happen before current moves on to the result type.
        CheckAccessRights(f, node, nullptr, OBJ(current));
        checkDeleted(f, node);
        last = f;
        current = getRetType(getType(f));
    }
    return last;
}

TypeElem *OverloadedQuestOperator(Node *node) {
    Node *c = Operand(node, 0);
    Node *e1 = Operand(node, 1);
    Node *e2 = Operand(node, 2);
    for (Node *e : {c, e1, e2})
        if (e != nullptr && ValueDependent(e))
            ValueDependent(node) = true;
    for (Node *e : {c, e1, e2})
        if (e != nullptr && TypeDependent(e))
            TypeDependent(node) = true;
    // A value-dependent operand makes the whole expression type-dependent here, which puts off its
    // resolution.
    if (ValueDependent(node))
        TypeDependent(node) = true;
    if (TypeDependent(node))
        return nullptr;
    // An operand without a type is accepted only when it names a set of overloaded functions,
    // which can still be chosen by the other operand's type.
    for (Node *e : {c, e1, e2})
        if (e == nullptr || (NType(e) == nullptr && !isOverloadedSetReady(e)))
            abandon();
    TypeElem *t1 = NType(e1);
    TypeElem *t2 = NType(e2);
    bool mutual = false;
    // The rules that need no overload resolution come first. The types are passed as local copies
    // by address, so the nodes still hold their own for the steps below.
    if (TypeElem *r = ProcessQuest(node, NType(c), &t1, &t2, e1, e2, false, nullptr, &mutual)) {
        TreeProcessed(node) = TreeProcessed(c) && TreeProcessed(e1) && TreeProcessed(e2);
        return r;
    }
    // Each operand could be converted to the type of the other, so neither direction is preferred
    // and ranking built-in candidates is not tried.
    if (mutual) {
        TypeError(errorQuestAmbiguous, true, node, NType(e1), NType(e2));
        abandon();
    }
    // Saved because the resolution may put conversions onto the operands; the final error then
    // names the types as they were before.
    TypeElem *before1 = NType(e1);
    TypeElem *before2 = NType(e2);
    TypeElem *slot = nullptr;
    // C++ has no user-defined ?: operator, so the returned function is ignored and only a built-in
    // candidate in the slot counts. A class type of the condition alone does not lead here.
    if (classOrEnum(noRefs(before1)) || classOrEnum(noRefs(before2)))
        OverloadedBinaryOrUnaryOperator(N_QUESTION, before1, before2, node, &slot);
    if (slot != nullptr) {
        // The operands may now be conversions, so nodes and types are fetched again and the
        // ordinary rules are tried a second time on them.
        e1 = Operand(node, 1);
        e2 = Operand(node, 2);
        t1 = NType(e1);
        t2 = NType(e2);
        if (TypeElem *r = ProcessQuest(node, NType(Operand(node, 0)), &t1, &t2, e1, e2, false,
                                       nullptr, nullptr))
            return r;
    }
    TypeError(errorQuestIncompatible, true, node, before1, before2);
    abandon();
}

} // namespace QOR::FEC
