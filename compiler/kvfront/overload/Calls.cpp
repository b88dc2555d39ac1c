// Calls: the typing of a call node. The called expression is typed as a callee; a named
// function goes through best-match resolution even when its name has one declaration, a call
// through a pointer to a function has its arguments counted and passed here. The call's value
// code is its result's operand type code.
//
// A call that returns a class object gets a temporary for the result as its first argument: the
// called function builds its result there, and the call stands for the temporary. A member
// function takes its object as its first argument; a virtual one called through a pointer is
// called through the object's virtual table. A constructor called without an object, as
// C(arguments) calls it, builds a new temporary of its class, which the call stands for. A
// result or such a temporary whose destructor does something is linked into the destructor
// chain once built. A pointer to member comes back as a structure: the call stands for the
// address of its words and keeps their size and alignment.

#include "compiler/kvfront/overload/OperatorFunctions.h"
#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/lifetime/TemporaryRewrites.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"
#include "compiler/kvfront/templates/InlineExpansion.h"

#include <unordered_set>

namespace kvfront {

namespace {

bool isCompanion(Object object) { return getObjName(object) == FictName(); }

// (*pf)(...) calls through pf itself.
Node *dropIndirection(Node *call) {
    Node *indirection = Operand(call, 1);
    Node *pointer = Operand(indirection, 1);
    indirection->firstChild->next = nullptr;
    pointer->previous = nullptr;
    ReplaceNode(indirection, pointer);
    FreeTree(indirection, true);
    return pointer;
}

// The callee's result type, after the arguments are passed.
TypeChain checkCallee(Node *call, TypeChain type) {
    Node *callee = Operand(call, 1);
    SkipCV(&type);
    if (IsReferenceCode(type[0])) {
        TypeChain referred = ReferredType(type);
        if (referred[0] == tpFunction)
            type[0] = tpPointer;
        else if (!IsMemberPointerCode(referred[0]))
            type = PopUpRValue(callee, type);
    }
    // The typing of *pf may already have made the indirection a transparent node.
    bool indirection = callee->kind == 11 || callee->kind == 2;
    if (type[0] == tpFunction && indirection && Operand(callee, 1) != nullptr &&
        Operand(callee, 2) == nullptr) {
        callee = dropIndirection(call);
        type = PrefixType(tpPointer, type);
    }
    TypeChain pointee = type[0] == tpPointer ? BareType(type + 1) : nullptr;
    if (pointee == nullptr || pointee[0] != tpFunction) {
        SourcePlace place = NodePlace(call);
        Error(108, &place);
        return nullptr;
    }
    auto *function = reinterpret_cast<Object>(pointee[1]);
    auto *named = callee->kind == 57 ? static_cast<Object>(callee->object) : nullptr;
    if (named == nullptr || (objKind(named) != 24 && !isCompanion(named))) {
        CheckArgCount(function, call, type);
        return DupType(getType(function));
    }
    Object entry = objKind(named) == 24 ? named : CompanionFunction(named);
    Object resolved = ResolveCall(entry, call->firstChild->firstChild);
    if (resolved == nullptr)
        return nullptr;
    // The call of a trivial implicit special member became the member's effect. A default
    // constructor's effect is its object, which stands where the call stood, with its type.
    if (call->kind != 59) {
        Object special = CompanionFunction(resolved);
        if (special != nullptr && objKind(special) == 7 && getKind7Byte22(special) == 1 &&
            call->kind != 44)
            return Tree_Type(call);
        return DupType(getType(special));
    }
    callee = Operand(call, 1);
    callee->object = resolved;
    callee->valueCode = 0;
    // Naming the function for its call takes no address: whether the call needs the function's
    // out-of-line copy is for the call's expansion to say.
    Object chosen = CompanionFunction(resolved);
    int32_t flags = chosen != nullptr ? getInline(chosen) : 0;
    FunctionAddressContext = getType(resolved);
    FreeType(Tree_Type(callee));
    FunctionAddressContext = nullptr;
    if (flags != 0)
        setInline(chosen, (getInline(chosen) & ~InlineNeeded) | (flags & InlineNeeded));
    return DupType(getType(CompanionFunction(resolved)));
}

// The temporaries that receive class results. A call typed again (a rewrite of the expression
// around it retypes it) finds its temporary in front of its arguments and keeps it.
std::unordered_set<Object> returnSlots;

Node *argumentCell(Node *call) { return call->firstChild->firstChild; }

// The return-slot temporary that an earlier typing put first, taken out of the arguments.
Node *takeReturnSlot(Node *call) {
    Node *first = FirstCallArgument(call);
    if (first == nullptr || first->kind != 57 ||
        returnSlots.count(static_cast<Object>(first->object)) == 0)
        return nullptr;
    DetachFirstCallArgument(call);
    return first;
}

// The temporary that receives a class result, put in front of the call's arguments; false when
// the class cannot be returned.
bool returnSlot(Node *call, TypeChain cls, Node *reference) {
    SourcePlace place = NodePlace(call);
    if (IsIncompleteClass(cls)) {
        Error(375, &place, TypeNameText(cls));
        return false;
    }
    if (IsAbstractClass(cls)) {
        Error(342, &place, TypeNameText(cls));
        return false;
    }
    if (reference == nullptr) {
        Object slot = MakeTempObject(call, DupType(cls));
        if (slot == nullptr)
            return false;
        returnSlots.insert(slot);
        reference = CreateDataRefNode(slot);
        reference->file = call->file;
        reference->line = call->line;
    }
    Node *cell = argumentCell(call);
    if (cell->next == nullptr) {
        cell->next = reference;
        reference->previous = cell;
    } else if (cell->next->kind == 58) {
        InsertIntoList(cell->next, reference);
    } else {
        // The argument moves into a list with the temporary: its cell keeps how it is passed.
        Node *argument = cell->next;
        InsertIntoList(argument, reference);
        argument->previous->scale = cell->scale;
        cell->scale = 0;
    }
    call->lvalue = 0;
    FreeType(Tree_Type(reference));
    return true;
}

// A pure function (declared = 0).
constexpr int PureByte = 21;

bool isPure(Object function) { return getObjByte(function, PureByte) != 0; }

// The object argument of a member call: the first argument.
Node *objectArgument(Node *call) {
    Node *list = Operand(call, 2);
    return list != nullptr && list->kind == 58 ? Operand(list, 1) : list;
}

// Whether the object is the __this of the constructor or destructor being compiled, or a base
// part of it (this moved by the base's offset), as in the destructor's calls of its bases'.
bool ownObject(Node *object) {
    Object current = CurrentFunction();
    if (current == nullptr || objKind(current) != 7)
        return false;
    int32_t code = getKind7Byte22(current);
    while (object != nullptr && (object->kind == 62 || object->kind == 2 || object->kind == 9))
        object = Operand(object, 1);
    return (code == 1 || code == 2) && object != nullptr && object->kind == 57 &&
           object->object == FunctionParam(current, 1);
}

// A virtual function called through a pointer runs the object's final overrider: the call goes
// through the virtual table, unless it names its class, is made on the object itself, or on the
// object under construction or destruction. The answer is the call node, which moves into a list
// when its object is computed once before it.
Node *checkPureVirtualCall(Node *call, Object function, bool qualified) {
    SourcePlace place = NodePlace(call);
    if (qualified) {
        if (isPure(function))
            Warning(362, &place, ObjectText(function));
        return call;
    }
    Node *object = objectArgument(call);
    if (object == nullptr || object->kind == 24)
        return call;
    if (ownObject(object)) {
        if (!isPure(function))
            return call;
        Warning(363, &place, ObjectText(function));
    }
    // Conversions and an operand cell stand for the data reference they hold.
    Node *named = object;
    while (named != nullptr && (named->kind == 62 || named->kind == 2))
        named = Operand(named, 1);
    // The object is read twice, for the table and for this: a computed one is read from a
    // temporary that it is stored in before the call, and so is a reference moved to a base.
    bool movedReference = object->kind == 2 && Operand(object, 1) != named;
    if (named == nullptr || named->kind != 57 || movedReference) {
        EvaluateOnce(object, BareType(FunctionParamType(function, 1)), call);
        call = Operand(call, 2);
    }
    if (VirtualCallStep != nullptr)
        VirtualCallStep(call, function);
    return call;
}

void callResult(Node *call, TypeChain result, Node *slot, bool qualified) {
    Node *callee = Operand(call, 1);
    if (callee->kind == 57 && isCompanion(static_cast<Object>(callee->object))) {
        Object function = CompanionFunction(static_cast<Object>(callee->object));
        if (function != nullptr && objKind(function) == 7 && getStorage(function) == 7) {
            call = checkPureVirtualCall(call, function, qualified);
            callee = Operand(call, 1);
        }
        // A call that is not expanded needs the function's out-of-line copy.
        callee = Operand(call, 1);
        bool direct = callee != nullptr && callee->kind == 57 &&
                      CompanionFunction(static_cast<Object>(callee->object)) == function;
        if (function != nullptr && getInline(function) != 0) {
            if (direct && ErrorCount == 0) {
                call->lvalue = IsReferenceCode(BareType(result)[0]) ? 1 : 0;
                if (InlineCall(call, function) != 0) {
                    if (call->valueCode == 0)
                        call->valueCode = CoffTypeWord(result);
                    return;
                }
            }
            MarkUsed(function);
        }
    }
    TypeChain bare = BareType(result);
    bool classResult = IsClassCode(bare[0]) && returnSlot(call, bare, slot);
    // A member pointer result comes back as a structure: the call keeps its size and alignment.
    call->scale = IsMemberPointerCode(bare[0]) ? CopyScaleWord(bare) : 0;
    if (call->valueCode == 0)
        call->valueCode = CoffTypeWord(result);
    // The call of a function returning a class object stands for the object's address.
    if (call->valueCode == 8)
        call->valueCode = 24;
    // The result is linked into the destructor chain once the call has built it.
    if (classResult)
        RegisterTemporary(call, bare);
}

} // namespace

Node *FirstCallArgument(Node *call) {
    Node *cell = call->firstChild != nullptr ? call->firstChild->firstChild : nullptr;
    Node *list = cell != nullptr ? cell->next : nullptr;
    return list != nullptr && list->kind == 58 ? Operand(list, 1) : list;
}

void DetachFirstCallArgument(Node *call) {
    Node *cell = argumentCell(call);
    Node *list = cell->next;
    Node *first = list->kind == 58 ? Operand(list, 1) : list;
    if (first == list) {
        cell->next = nullptr;
    } else {
        Node *firstCell = list->firstChild;
        list->firstChild = firstCell->firstChild;
        if (list->firstChild != nullptr)
            list->firstChild->parent = list;
        FreeNode(firstCell);
    }
    first->previous = nullptr;
}

Object CompanionFunction(Object companion) {
    TypeChain type = companion != nullptr ? getType(companion) : nullptr;
    return type != nullptr && type[0] == tpPointer && type[1] == tpFunction
               ? reinterpret_cast<Object>(type[2])
               : nullptr;
}

void (*VirtualCallStep)(Node *call, Object function) = nullptr;

TypeChain CallType(Node *call) {
    // A registered temporary stands built: typed again, it keeps its registration.
    if (TypeChain registered = RegisteredTemporaryType(call))
        return registered;
    if (Object cls = CalledClass(call))
        return ClassNamedAsFunction(call, cls) ? Tree_Type(call) : nullptr;
    Node *slot = takeReturnSlot(call);
    // o.B::f() and B::f() name the function to call.
    Node *called = Operand(call, 1);
    bool qualified =
        called->kind == 98 || ((called->kind == 86 || called->kind == 87) &&
                               Operand(called, 3) != nullptr && Operand(called, 2) != nullptr);
    FunctionAddressContext = CallMarker();
    TypeChain type = Tree_Type(Operand(call, 1));
    FunctionAddressContext = nullptr;
    if (type == nullptr)
        return nullptr;
    Object constructed = ConstructedClass(call);
    if (constructed != nullptr && !ConstructForTemporary(call, constructed))
        return nullptr;
    // A lone argument joins a list before it is typed: typing may make it a comma list (a
    // pointer moved to a base, a dynamic_cast), which would then read as the argument list.
    if (call->kind == 59 && Operand(call, 2) != nullptr)
        ArgumentList(call->firstChild->firstChild);
    TypeChain overloaded = OverloadOperator(59, type, nullptr, call);
    if (OperatorOverloadError != 0)
        return nullptr;
    TypeChain result = overloaded;
    if (result == nullptr) {
        result = checkCallee(call, type);
        if (result == nullptr)
            return nullptr;
        if (call->kind == 59) {
            callResult(call, result, slot, qualified);
            // A call whose object was computed before it stands last in a list.
            if (call->kind == 58)
                call->valueCode = Operand(call, 2)->valueCode;
        }
    }
    TypeChain bare = result;
    TpWord code = SkipCV(&bare);
    call->lvalue = IsReferenceCode(code) ? 1 : 0;
    if (IsClassCode(code) || IsMemberPointerCode(code)) {
        TypeChain reference = PrefixType(tpReference, result);
        FreeType(result);
        result = reference;
    }
    // The constructor's call stands for the temporary it built; a default constructor that
    // does nothing left the temporary in the call's place.
    if (constructed != nullptr && (call->kind == 59 || call->kind == 57)) {
        FreeType(result);
        result = DupType(ReferenceToClassType(constructed, 0));
        call->lvalue = 0;
        RegisterTemporary(call, StripReferenceAndCV(result));
    }
    return result;
}

} // namespace kvfront
