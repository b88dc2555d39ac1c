// The typing of member selections: the member is found in the class of the object expression,
// checked for access, and the node is rewritten in place into the form the generator expects.
//
// The node is rewritten where it stands because the typing layer that called writes its value
// code and lvalue flag into it afterwards. A member of a base is reached by converting the object
// expression to the base first; a member function leaves a reference to its companion for the
// enclosing call to resolve.

#include "compiler/kvfront/members/MemberSelection.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstdio>
#include <cstring>

namespace kvfront {

namespace {

constexpr int32_t ConstMask = 2, VolatileMask = 1;

SourcePlace placeOf(Node *node) { return NodePlace(node); }

void internal(Node *node, const char *what, const char *routine) {
    SourcePlace place = placeOf(node);
    InternalErrorIn(&place, what, routine);
}

const char *text(const NameRecord *name) { return name != nullptr ? name->text : ""; }

// The operand cells of a selection: the three-cell form the parser builds, or the two-cell form
// (object, member) of a selection the compiler makes.
struct Parts {
    Node *qualifierCell;
    Node *memberCell;
};

Parts partsOf(Node *node) {
    Node *first = node->firstChild;
    Node *second = first != nullptr ? first->firstChild : nullptr;
    Node *third = second != nullptr ? second->firstChild : nullptr;
    if (third != nullptr)
        return {second, third};
    return {nullptr, second};
}

Object qualifierOf(const Parts &parts) {
    Node *q = parts.qualifierCell != nullptr ? parts.qualifierCell->next : nullptr;
    return q != nullptr ? static_cast<Object>(q->object) : nullptr;
}

// Drops the qualifier cell: the selection keeps its object and member.
void dropQualifier(Node *node, Parts &parts) {
    if (parts.qualifierCell == nullptr)
        return;
    Node *cell = parts.qualifierCell;
    if (cell->next != nullptr)
        FreeTree(cell->next, true);
    node->firstChild->firstChild = parts.memberCell;
    parts.memberCell->parent = node->firstChild;
    FreeNode(cell);
    parts.qualifierCell = nullptr;
}

// Takes the object expression out of the selection.
Node *takeLeft(Node *node) {
    Node *cell = node->firstChild;
    Node *left = cell->next;
    cell->next = nullptr;
    if (left != nullptr)
        left->previous = nullptr;
    return left;
}

void setLeft(Node *node, Node *left) {
    Node *cell = node->firstChild;
    cell->next = left;
    left->previous = cell;
}

// The operator whose operand the node is, or none.
Node *operatorAbove(Node *node) {
    Node *cell = node->previous;
    if (cell == nullptr || cell->kind != 2 || cell->next != node)
        return nullptr;
    while (cell->parent != nullptr && cell->parent->kind == 2 && cell->parent->firstChild == cell)
        cell = cell->parent;
    return cell->parent;
}

// The call whose called expression the node is, or none.
Node *callOf(Node *node) {
    Node *call = operatorAbove(node);
    return call != nullptr && call->kind == 59 && Operand(call, 1) == node ? call : nullptr;
}

Object companionFunction(Object companion) {
    TypeChain type = companion != nullptr ? getType(companion) : nullptr;
    return type != nullptr && type[0] == tpPointer && type[1] == tpFunction
               ? reinterpret_cast<Object>(type[2])
               : nullptr;
}

bool isDestructor(Object f) { return getKind7Byte22(f) == 2; }

bool sameClass(Object a, Object b) {
    return a != nullptr && b != nullptr && getBlock(a) != nullptr && getBlock(a) == getBlock(b);
}

ClassLayout *layoutOf(Object cls) { return static_cast<ClassLayout *>(GetClassLayout(cls)); }

// The selection made the evaluation of its object expression alone, for a destructor that does
// nothing: the selection must be called.
TypeChain objectOnly(Node *node) {
    if (callOf(node) == nullptr) {
        SourcePlace place = placeOf(node);
        Error(265, &place);
        return nullptr;
    }
    ReplaceNode(node, takeLeft(node));
    return SimpleType(tpVoid);
}

// p->T::~T(): the object's type (through the pointer for ->) must be T, and the selection called;
// the call then only evaluates the object.
TypeChain pseudoDestructor(Node *node, TypeChain left, Object q) {
    TypeChain type = BareType(left);
    bool matches = true;
    if (node->kind == 87) {
        while (IsReferenceCode(type[0]))
            type = BareType(type + 1);
        matches = IsPointerCode(type[0]);
        if (matches)
            type = type + 1;
    }
    while (IsReferenceCode(BareType(type)[0]))
        type = BareType(type) + 1;
    TpWord enumeration[2] = {tpEnum, reinterpret_cast<TpWord>(q)};
    TypeChain expected = objKind(q) == 11 ? getType(q) : enumeration;
    if (!matches || SameType(BareType(type), BareType(expected)) == 0 || callOf(node) == nullptr) {
        SourcePlace place = placeOf(node);
        Error(399, &place);
        return SimpleType(tpVoid);
    }
    ReplaceNode(node, takeLeft(node));
    return SimpleType(tpVoid);
}

// A class that is still incomplete: an instance of a class template is completed now.
bool completeClass(Object cls, Node *node) {
    if (getForward(cls) != 0 && ClassInstanceRecord(cls) != nullptr &&
        CompleteIncompleteType != nullptr) {
        TpWord chain[2] = {static_cast<TpWord>(getStorage(cls)), reinterpret_cast<TpWord>(cls)};
        CompleteIncompleteType(chain, node);
    }
    if (getForward(cls) == 0)
        return true;
    SourcePlace place = placeOf(node);
    Error(281, &place, ObjectNameText(cls));
    return false;
}

// The object expression converted to the class that declares the member, through the qualifier
// first; false after the ambiguity message. The converted object's type is left in converted
// (none when the object needed no conversion).
bool convertToOwner(Node *node, Object member, Object cls, Object q, TypeChain left, int32_t mask,
                    TypeChain *converted) {
    *converted = nullptr;
    Object owner = MemberClass(member);
    if (owner == nullptr || sameClass(owner, cls))
        return true;
    Object from = q != nullptr ? q : cls;
    if (BaseCount(from, owner, 0, 0) == 2) {
        SourcePlace place = placeOf(node);
        Error(25, &place, text(getObjName(member)));
        return false;
    }
    TpWord qualifier = (mask & ConstMask) != 0      ? tpConst
                       : (mask & VolatileMask) != 0 ? tpVolatile
                                                    : 0;
    bool arrow = node->kind == 87;
    TypeChain operandType = left;
    for (Object target : {q, owner}) {
        if (target == nullptr || sameClass(target, cls))
            continue;
        TypeChain type =
            arrow ? PointerToClassType(target, qualifier) : ReferenceToClassType(target, qualifier);
        Node *conversion = MakeConvNode(type, takeLeft(node));
        setLeft(node, conversion);
        TypeChain result = ConversionNodeType(conversion, operandType);
        if (*converted != nullptr)
            FreeType(*converted);
        *converted = result;
        if (result == nullptr)
            return false;
        operandType = result;
        cls = target;
    }
    return true;
}

// The static member reached through the object: the list (object, member).
TypeChain staticMember(Node *node, Object member) {
    Node *left = takeLeft(node);
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    node->kind = 58;
    node->object = node;
    Node *reference = CreateDataRefNode(member);
    TypeChain type = Tree_Type(reference);
    AppendToList(node, left);
    AppendToList(node, reference);
    node->lvalue = 1;
    node->valueCode = reference->valueCode;
    return type;
}

TypeChain enumeratorOf(Node *node, Object enumerator) {
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    node->kind = 57;
    node->mode = 3;
    node->object = enumerator;
    node->scale = 0;
    return DatumType(node);
}

// The literal 0 appended to the call's arguments: the hidden parameter of a destructor.
void appendHiddenArgument(Node *call) {
    Node *cell = call->firstChild->firstChild;
    if (cell == nullptr)
        return;
    Node *zero = MakeIntConstNode(0);
    Node *arguments = cell->next;
    if (arguments == nullptr) {
        cell->next = zero;
        zero->previous = cell;
        return;
    }
    if (arguments->kind != 58) {
        Node *list = NewSelfNode(58);
        cell->next = list;
        list->previous = cell;
        arguments->previous = nullptr;
        AppendToList(list, arguments);
        arguments = list;
    }
    AppendToList(arguments, zero);
}

// The pointer to the class object that a reference to it names, with the const and volatile the
// reference carries on either side of it.
TypeChain pointerToObject(TypeChain reference) {
    TpWord words[8] = {tpPointer};
    int n = 1;
    TypeChain t = reference;
    for (; IsCVCode(t[0]) || IsReferenceCode(t[0]); ++t)
        if (IsCVCode(t[0]) && n < 3)
            words[n++] = t[0];
    words[n++] = t[0];
    words[n] = t[1];
    return DupType(words);
}

// The member function for the enclosing call: a reference to its companion, the object
// expression moved into the call.
// named is the using-declaration through which the function was found, or none; converted is
// the type of the object expression once converted to the function's class, or none.
TypeChain memberFunction(Node *node, Object function, Object named, TypeChain left,
                         TypeChain converted) {
    Node *call = callOf(node);
    if (call == nullptr) {
        SourcePlace place = placeOf(node);
        Error(265, &place);
        return nullptr;
    }
    Node *object = takeLeft(node);
    TypeChain objectType = DupType(left);
    // The object of a call through . is a reference to it (converted to a base of its class when
    // the function is the base's): the call gets its address typed here, from that reference, and
    // takes it as a pointer to the object, const and volatile as the object is. The object is
    // typed already and must not be typed again: its typing put conversions and reads into it,
    // and folded it, which a second typing would take for source and check once more.
    if (node->kind == 86) {
        TypeChain reference = converted != nullptr ? converted : left;
        Node *address = MakeUnaryNode(NewNode(24), object);
        SetTreePosition(address, object->line, object->file);
        FreeType(CheckExprTypes(address, reference, nullptr));
        FreeType(objectType);
        objectType = pointerToObject(reference);
        object = address;
    }
    call->object = object;
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    node->kind = 57;
    node->mode = 3;
    node->object = named != nullptr ? named : getAfter(function);
    node->scale = reinterpret_cast<intptr_t>(objectType);
    node->valueCode = 0;
    if (isDestructor(function))
        appendHiddenArgument(call);
    TypeChain saved = FunctionAddressContext;
    FunctionAddressContext = CallMarker();
    TypeChain type = Tree_Type(node);
    FunctionAddressContext = saved;
    return type;
}

// A reference answer to a non-reference type takes the object's const and volatile.
TypeChain qualified(TypeChain answer, int32_t mask) {
    if (mask == 0 || answer == nullptr || !IsReferenceCode(answer[0]))
        return answer;
    TypeChain referred = answer + 1;
    bool isConst = false, isVolatile = false;
    while (IsCVCode(referred[0])) {
        isConst = isConst || referred[0] == tpConst;
        isVolatile = isVolatile || referred[0] == tpVolatile;
        ++referred;
    }
    if (IsReferenceCode(referred[0]))
        return answer;
    isConst = isConst || (mask & ConstMask) != 0;
    isVolatile = isVolatile || (mask & VolatileMask) != 0;
    TypeChain result = DupType(referred);
    if (isVolatile)
        result = PrefixType(tpVolatile, result);
    if (isConst)
        result = PrefixType(tpConst, result);
    result = PrefixType(tpReference, result);
    FreeType(answer);
    return result;
}

// The member of an anonymous union: the union variable is selected first, then the member from
// it with '.'.
TypeChain unionMember(Node *node, Object member, Parts &parts) {
    Object variable = cellPtr<Cell>(member, 6);
    Object inner = cellPtr<Cell>(member, 5);
    Node *qualifier =
        parts.qualifierCell != nullptr && parts.qualifierCell->next != nullptr
            ? CreateDataRefNode(static_cast<Object>(parts.qualifierCell->next->object))
            : nullptr;
    Node *variableName = NewNode(93);
    variableName->object = getObjName(variable);
    Node *selection = MakeTernaryNode(NewNode(node->kind), takeLeft(node), qualifier, variableName);
    selection->file = node->file;
    selection->line = node->line;
    dropQualifier(node, parts);
    setLeft(node, selection);
    node->kind = 86;
    parts.memberCell->next->object = getObjName(inner);
    return ProcessSelector(node, nullptr);
}

// A using-declaration of member functions stays the called name, so that the call chooses among
// the functions it brings and those declared beside it; none for anything else.
Object usingOfMemberFunctions(Object found) {
    return objKind(found) == 24 && objKind(ResolveUsing(found)) == 7 ? found : nullptr;
}

TypeChain select(Node *node, TypeChain left) {
    Parts parts = partsOf(node);
    Node *member = parts.memberCell != nullptr ? parts.memberCell->next : nullptr;
    if (member == nullptr) {
        internal(node, "wrong structure of selector's tree", "ProcessSelector");
        return nullptr;
    }
    Object q = qualifierOf(parts);
    if (member->kind == 93 && member->object == PseudoDestructorMarker)
        return pseudoDestructor(node, left, q);
    int32_t mask = 0;
    Object cls = GetClassFromLeftType(left, node, &mask);
    if (cls == nullptr || !completeClass(cls, node))
        return nullptr;

    Object found = nullptr;
    Object named = nullptr;
    if (member->kind == 57) {
        dropQualifier(node, parts);
        found = static_cast<Object>(member->object);
        if (found == nullptr) {
            internal(node, "NULL member's sem.word", "ProcessSelector");
            return nullptr;
        }
        // A member function's companion stands for the function; a data member of pointer to
        // function type stands for itself.
        if (Object function = getObjName(found) == FictName() ? companionFunction(found) : nullptr)
            found = function;
        named = usingOfMemberFunctions(found);
        found = ResolveUsing(found);
        Object owner = MemberClass(found);
        if (objKind(found) == 7 && isDestructor(found) && !sameClass(owner, cls)) {
            SourcePlace place = placeOf(node);
            if (q == nullptr || !IsSameOrBase(owner, cls)) {
                Error(214, &place);
                return nullptr;
            }
            Warning(377, &place, ObjectNameText(found));
        }
        if (q != nullptr && !IsSameOrBase(q, cls)) {
            SourcePlace place = placeOf(node);
            Error(211, &place, ObjectNameText(q), ObjectNameText(cls));
            return nullptr;
        }
    } else if (member->kind == 93) {
        auto *name = static_cast<NameRecord *>(member->object);
        // A name that could not be read was reported when it was parsed.
        if (name == nullptr)
            return nullptr;
        if (q != nullptr && !IsSameOrBase(q, cls)) {
            SourcePlace place = placeOf(node);
            Error(211, &place, ObjectNameText(q), ObjectNameText(cls));
            return nullptr;
        }
        if (name->text[0] == '~') {
            if (q != nullptr && std::strcmp(name->text + 1, text(getObjName(q))) != 0) {
                SourcePlace place = placeOf(node);
                Error(214, &place);
                return nullptr;
            }
            ClassLayout *layout = layoutOf(cls);
            found = layout != nullptr ? layout->destructor : nullptr;
            // A class without a destructor has nothing to run: only the object is evaluated.
            if (found == nullptr)
                return objectOnly(node);
        } else {
            found = LookupMemberOrError(q != nullptr ? q : cls, name, node);
            if (found == nullptr)
                return nullptr;
            if (objKind(found) == 28) {
                CheckAccess(found, member, cls);
                return unionMember(node, found, parts);
            }
            if (objKind(found) != 7 && objKind(found) != 8)
                CheckAccess(found, member, cls);
            named = usingOfMemberFunctions(found);
            found = ResolveUsing(found);
            switch (objKind(found)) {
            case 3:
                if (getStorage(found) == 3)
                    return staticMember(node, found);
                break;
            case 9:
            case 11:
            case 13: {
                SourcePlace place = placeOf(node);
                Error(197, &place, text(name), ObjectNameText(cls));
                return nullptr;
            }
            case 14:
                return enumeratorOf(node, found);
            default:
                break;
            }
        }
        member->kind = 57;
        member->object = found;
        dropQualifier(node, parts);
    } else if (member->kind == 94) {
        SourcePlace place = placeOf(node);
        Error(245, &place, "explicit calls to conversion functions");
        return nullptr;
    } else {
        internal(node, "illegal node type for member in selector", "ProcessSelector");
        return nullptr;
    }

    layoutOf(cls);
    int32_t kind = objKind(found);
    member->scale = 0;
    if (kind >= 2 && kind <= 4) {
        char offset[24];
        std::snprintf(offset, sizeof offset, "%ld",
                      static_cast<long>(getOffset(found)) + SumBaseOffsets());
        member->scale = reinterpret_cast<intptr_t>(SaveString(offset));
    }
    bool objectLvalue = Operand(node, 1)->lvalue != 0 || node->kind == 87;
    // Through a using-declaration the object is converted to the class of the function that the
    // call chooses, when it has chosen.
    TypeChain converted = nullptr;
    if ((kind == 3 || kind == 4 || kind == 7 || kind == 8) && named == nullptr &&
        !convertToOwner(node, found, cls, q, left, mask, &converted))
        return nullptr;
    if (kind == 7 || kind == 8) {
        TypeChain answer = memberFunction(node, found, named, left, converted);
        if (converted != nullptr)
            FreeType(converted);
        return answer;
    }
    if (converted != nullptr)
        FreeType(converted);
    TypeChain answer = DatumType(member);
    if (kind == 3 || kind == 4) {
        node->lvalue = objectLvalue ? 1 : 0;
        if (kind == 3 && cellInt(found, MemberMutableCell) != 0)
            mask &= ~ConstMask;
    } else {
        node->lvalue = 0;
    }
    return qualified(answer, mask);
}

} // namespace

Object GetClassFromLeftType(TypeChain left, Node *node, int32_t *mask) {
    *mask = 0;
    if (node->kind != 86 && node->kind != 87) {
        internal(node, "illegal node type in selector", "GetClassFromLeftType");
        return nullptr;
    }
    bool arrow = node->kind == 87;
    SourcePlace place = placeOf(node);
    TypeChain type = left;
    TypeChain rvalue = nullptr;
    if (IsReferenceCode(BareType(type)[0])) {
        TypeChain referred = ReferredType(type);
        if (arrow && !IsClassCode(referred[0])) {
            rvalue = PopUpRValue(Operand(node, 1), type);
            type = rvalue;
        } else {
            type = BareType(type) + 1;
        }
    }
    Object cls = nullptr;
    bool pointerOk = true;
    if (arrow) {
        TypeChain t = type;
        for (int i = 0; i < 2 && IsCVCode(t[0]); ++i)
            ++t;
        if (IsArrayCode(t[0]) || IsPointerCode(t[0])) {
            NextTypeElem(&t);
            type = t;
        } else {
            pointerOk = false;
        }
    }
    if (pointerOk) {
        for (int i = 0; i < 2 && IsCVCode(type[0]); ++i, ++type)
            *mask |= type[0] == tpConst ? ConstMask : VolatileMask;
        if (IsClassCode(type[0]))
            cls = reinterpret_cast<Object>(type[1]);
    }
    if (rvalue != nullptr && rvalue != left)
        FreeType(rvalue);
    if (cls == nullptr)
        Error(arrow ? 196 : 195, &place);
    return cls;
}

TypeChain ProcessSelector(Node *node, TypeChain left) {
    TypeChain own = nullptr;
    if (left == nullptr) {
        own = left = Tree_Type(Operand(node, 1));
        if (left == nullptr)
            return nullptr;
    }
    TypeChain answer = select(node, left);
    if (own != nullptr)
        FreeType(own);
    return answer;
}

} // namespace kvfront
