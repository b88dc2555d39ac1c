// The second pass: all code and data of the translation unit, written after an error-free parse.
//
// The walk first moves function definitions met inside other constructs after the last top-level
// item and flattens compounds and one-element lists into the lists they stand in, then
// generates every top-level item in order, then the inline functions that became needed, round
// after round until a round generates nothing. An error stops the pass between these steps. The
// generation walk evaluates sizeof.

#include "compiler/kvfront/descriptors/DebugNames.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/Passes.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/gen/Stabs.h"
#include "compiler/kvfront/lifetime/Exceptions.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace kvfront {

namespace {

bool changed = false;

// The last top-level item: moved definitions go after it.
Node *lastTopLevel() {
    Node *tail = ProgramHead();
    while (tail->next != nullptr)
        tail = tail->next;
    return tail;
}

// The definition taken from its place and appended to the top-level list; the node that
// followed it.
Node *hoistDefinition(Node *definition) {
    Node *following = definition->next, *previous = definition->previous;
    if (previous != nullptr && previous->next == definition)
        previous->next = following;
    if (following != nullptr)
        following->previous = previous;
    if (definition->parent != nullptr && definition->parent->firstChild == definition) {
        definition->parent->firstChild = following;
        if (following != nullptr)
            following->parent = definition->parent;
    }
    definition->previous = definition->next = definition->parent = nullptr;
    InsertAfter(lastTopLevel(), definition);
    return following;
}

// Whether a type element on the way to the chain's end depends on a template parameter.
bool dependsOnParameter(TypeChain type) {
    for (TypeChain t = type; t != nullptr && t[0] > 0 && t[0] <= 64;) {
        TpWord code = t[0];
        if (code >= tpArrayTmpl && code <= tpTemplateId)
            return true;
        if (TpRow(code).endFlag == 1)
            return false;
        t += 1 + TpRow(code).extraWords;
    }
    return false;
}

bool isConstantKind(int32_t kind) {
    return (kind >= 40 && kind <= 42) || (kind >= 70 && kind <= 74);
}

bool isDefinitionKind(int32_t kind) { return kind == 4 || kind == 80 || kind == 89; }

// The node's statements in its place; the first of them.
Node *spliceCompound(Node *compound) {
    Node *cell = compound->firstChild;
    Node *run = cell != nullptr ? cell->next : nullptr;
    if (run == nullptr) {
        SourcePlace place = NodePlace(compound);
        UnexpectedNode(&place);
        compound->kind = 2;
        compound->mode = 4;
        return compound;
    }
    cell->next = nullptr;
    run->previous = nullptr;
    Node *last = run;
    while (last->next != nullptr)
        last = last->next;
    run->previous = compound->previous;
    run->parent = compound->parent;
    if (compound->previous != nullptr && compound->previous->next == compound)
        compound->previous->next = run;
    if (compound->parent != nullptr && compound->parent->firstChild == compound)
        compound->parent->firstChild = run;
    last->next = compound->next;
    if (compound->next != nullptr)
        compound->next->previous = last;
    compound->next = compound->previous = compound->parent = nullptr;
    FreeTree(compound, true);
    return run;
}

// The argument list of a call: the run of the call's second operand cell.
bool isCallArguments(const Node *list) {
    const Node *cell = list->previous;
    if (cell == nullptr || cell->next != list)
        return false;
    const Node *first = cell->parent;
    if (first == nullptr || first->firstChild != cell)
        return false;
    const Node *call = first->parent;
    return call != nullptr && call->kind == 59 && call->firstChild == first;
}

// A list with one element and no further cell: the element in its place. A qualified name stays
// one, for its generation to make the member of this or the static member it names. The single
// argument of a call stays in its list when it is itself a list with operands, which would
// otherwise be taken for the argument list.
Node *unwrapList(Node *list) {
    Node *cell = list->firstChild;
    Node *element = cell->next;
    if (element->next != nullptr || (element->kind != 98 && isCallArguments(list) &&
                                     element->kind == 58 && element->firstChild != nullptr))
        return list;
    cell->next = nullptr;
    element->previous = nullptr;
    ReplaceNode(list, element);
    FreeTree(list, true);
    return element;
}

bool singleElementList(const Node *node) {
    if (node->kind != 58 || node->firstChild == nullptr)
        return false;
    const Node *cell = node->firstChild;
    return cell->firstChild == nullptr && cell->next != nullptr;
}

bool isMainFunction(Object function) {
    const char *name = getName(function);
    return objKind(function) == 6 && name != nullptr && std::strcmp(name, "main") == 0 &&
           getOwner(function) == nullptr;
}

void walkBody(Node *definition) {
    Node *cell = definition->firstChild != nullptr ? definition->firstChild->firstChild : nullptr;
    if (cell != nullptr && cell->next != nullptr)
        WalkTree(cell->next, GenerateItem);
}

void generateDefinition(Node *definition) {
    auto *function = static_cast<Object>(definition->object);
    if (definition->mode == 2 || function == nullptr)
        return;
    // A member function of a closed class that is inline and not needed is left alone, and so is
    // a special member that does nothing (its definition has no body).
    if (objKind(function) == 7 && (getInline(function) & 1) != 0 &&
        (getInline(function) & InlineNeeded) == 0)
        return;
    if (definition->firstChild == nullptr)
        return;
    Object saved = CurrentFunction();
    SetCurrentFunction(function);
    walkBody(definition);
    Function_Manufacture(definition, isMainFunction(function), false);
    SetCurrentFunction(saved);
}

// A constructor or destructor whose second variant is needed while the variant's definition,
// which is made from the function's own, is not there yet.
bool variantWanted(Object function) {
    Object variant = objKind(function) == 7 ? cellPtr<Cell>(function, VariantCell) : nullptr;
    if (variant == nullptr || variant == function || (getInline(variant) & InlineNeeded) == 0)
        return false;
    auto *made = reinterpret_cast<Node *>(getObjNode(variant));
    return made == nullptr || made->kind != 4;
}

Node *generateNeededInline(Node *node) {
    if (!isDefinitionKind(node->kind) || node->mode == 2)
        return node;
    auto *function = static_cast<Object>(node->object);
    Node *cell = node->firstChild != nullptr ? node->firstChild->firstChild : nullptr;
    if (function == nullptr || cell == nullptr || cell->next == nullptr ||
        ((getInline(function) & InlineNeeded) == 0 && !variantWanted(function)))
        return node;
    SetCurrentFunction(function);
    walkBody(node);
    Function_Manufacture(node, false, (getInline(function) & InlineChecked) != 0);
    SetCurrentFunction(nullptr);
    changed = true;
    return node;
}

// The operand of sizeof measured by the type of what it names or computes.
TypeChain operandType(Node *operand, bool *failed) {
    switch (operand->kind) {
    case 83:
        return static_cast<TypeChain>(operand->object);
    case 57: {
        auto *object = static_cast<Object>(operand->object);
        int measurable = SizeofOperandClass(object);
        SourcePlace place = NodePlace(operand);
        // An undeclared name (reported where it was met) has no type to measure.
        if (object != nullptr && objKind(object) == 18) {
            *failed = true;
            return nullptr;
        }
        if (measurable == 2) {
            Error(247, &place);
        } else if (measurable == 0) {
            TypeChain type = object != nullptr ? getType(object) : nullptr;
            Error(203, &place, type != nullptr ? TypeText(type) : "");
        } else if (objKind(object) == 17 || getType(object) == nullptr) { // a namespace has none
            Error(373, &place, getName(object) != nullptr ? getName(object) : "");
        } else {
            return getType(object);
        }
        *failed = true;
        return nullptr;
    }
    case 107: {
        auto *object = static_cast<Object>(operand->object);
        return object != nullptr ? getType(object) : nullptr;
    }
    default: {
        int32_t savedInline = XInline;
        XInline = 0;
        TypeChain type = Tree_Type(operand);
        XInline = savedInline;
        if (type == nullptr)
            *failed = true;
        return type;
    }
    }
}

void becomeConstant(Node *node, int32_t kind, const char *text) {
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    node->kind = kind;
    node->mode = 3;
    node->object = SaveString(text);
    node->valueCode = kind == 70 ? 14 : 4;
}

} // namespace

Node *HoistDefinitions(Node *node) {
    while (node != nullptr) {
        if (isDefinitionKind(node->kind) && WalkDepth > 0) {
            node = hoistDefinition(node);
            continue;
        }
        if (node->kind == 28) {
            node = spliceCompound(node);
            continue;
        }
        if (singleElementList(node)) {
            Node *element = unwrapList(node);
            if (element == node)
                return node;
            node = element;
            continue;
        }
        return node;
    }
    return nullptr;
}

namespace {

// A qualified member name (this or none, the class, the member): a static data member is a
// data reference to it; the operand of & stays for its typing, which makes the pointer to member
// and its data, and so does a member function, which its call or its address resolves; a data
// member is reached through this, and one used without an object is error 157 and becomes 0.
// A constant that an earlier typing made stays as it is.
Node *qualifiedMember(Node *node) {
    Node *named = Operand(node, 3);
    if (node->mode == 1 || named == nullptr)
        return node;
    auto *member = static_cast<Object>(named->object);
    int32_t kind = objKind(member);
    bool staticData = kind == 3 && getStorage(member) == 3;
    if (!staticData && (IsAddressOperand(node) || (kind != 3 && kind != 4)))
        return node;
    Node *self = staticData ? nullptr : Operand(node, 1);
    Node *cell = node->firstChild;
    if (self != nullptr) {
        cell->next = nullptr;
        self->previous = nullptr;
    }
    Node *replacement = staticData        ? CreateDataRefNode(member)
                        : self != nullptr ? MemberRefNode(self, member)
                                          : nullptr;
    if (replacement == nullptr) {
        SourcePlace place = NodePlace(node);
        Error(157, &place, ObjectText(member));
        replacement = MakeIntConstNode(0);
    }
    replacement->file = node->file;
    replacement->line = node->line;
    ReplaceNode(node, replacement);
    FreeTree(node, true);
    return replacement;
}

// The records of a typedef, class or enumeration: a piece of the function that declares it, or
// written at once outside functions.
void typeDeclarationStabs(Node *node) {
    auto *object = static_cast<Object>(node->object);
    if (object == nullptr)
        return;
    switch (objKind(object)) {
    case 9:
        ClassStab(object);
        break;
    case 11: {
        std::string name = DebugName(object);
        TypedefStab(name.c_str(), getType(object));
        break;
    }
    case 13:
        EnumStab(object);
        break;
    default:
        return;
    }
    if (CurrentFunction() == nullptr)
        WriteBufferedLines();
    else if (char *text = FlushLines())
        InsertAfter(node, MakeStabPiece(text, node));
}

} // namespace

Node *GenerateItem(Node *node) {
    switch (node->kind) {
    case 3:
        if (CurrentFunction() == nullptr) {
            PutAsmNodeText(node);
        }
        return node;
    case 4:
    case 80:
    case 89:
        if (CurrentFunction() == nullptr)
            generateDefinition(node);
        return node;
    case 40:
    case 41:
    case 42:
    case 70:
    case 71:
    case 72:
    case 73:
    case 74:
        // T() of a basic type: zero, which a character constant holds as its first byte.
        if (node->object == nullptr)
            node->object = SaveString(node->kind == 41 ? "" : "0");
        return node;
    case 43:
    case 97:
        DefineStringLiteral(node);
        return node;
    case 56:
        if (node->mode != 1 && node->valueCode == 0) {
            node->valueCode = -1;
            Node *function = nullptr;
            DefineData(node, function);
        }
        return node;
    case 81:
        return EvaluateSizeof(node);
    case 98:
        return qualifiedMember(node);
    case 99:
        return node;
    case 100:
        if (OptionG != 0)
            typeDeclarationStabs(node);
        return node;
    default:
        return node;
    }
}

Node *EvaluateSizeof(Node *node) {
    Node *operand = Operand(node, 1);
    SourcePlace place = NodePlace(node);
    if (operand == nullptr)
        return node;
    if (isConstantKind(operand->kind) && operand->object == nullptr) {
        Error(248, &place);
        becomeConstant(node, 40, "0");
        return node;
    }
    char text[32];
    if (operand->kind == 43 || operand->kind == 97) {
        auto *counted = static_cast<Cell *>(operand->object);
        std::snprintf(text, sizeof text, "%ld",
                      static_cast<long>(counted != nullptr ? counted[0] : 1));
        becomeConstant(node, 70, text);
        return node;
    }
    if (operand->kind != 83 && CompilerPass == 2) {
        WalkTree(operand, HoistDefinitions);
        WalkTree(Operand(node, 1), GenerateItem);
        operand = Operand(node, 1);
    }
    bool failed = false;
    TypeChain type = operandType(operand, &failed);
    if (!failed && type != nullptr) {
        TypeChain bare = type;
        TpWord code = SkipCV(&bare);
        while (IsReferenceCode(code)) {
            ++bare;
            code = SkipCV(&bare);
        }
        // A function has no size here, and a type that depends on a template parameter waits
        // for the instance.
        if (code == tpFunction || dependsOnParameter(bare))
            return node;
        // A class instance named only here is made complete for its size.
        if (IsClassCode(code) && CompleteIncompleteType != nullptr)
            CompleteIncompleteType(bare, node);
        int32_t descriptor = 0, size = 0, alignment = 0;
        if (code == tpVoid || TypeLayout(bare, &descriptor, &size, &alignment) == 0) {
            Error(203, &place, TypeText(type));
            failed = true;
        }
    }
    if (failed || type == nullptr) {
        becomeConstant(node, 40, "0");
        return node;
    }
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(StorageSize(type, node)));
    becomeConstant(node, 70, text);
    return node;
}

int SizeofOperandClass(Object object) {
    if (object == nullptr)
        return 0;
    switch (objKind(object)) {
    case 1:
    case 3: {
        TypeChain type = getType(object);
        TpWord code = SkipCV(&type);
        if (code == tpArray)
            return type[1] != 0 ? 1 : 0;
        return getObjName(object) == FictName() ? 0 : 1;
    }
    case 4:
        return 2;
    default:
        return 1;
    }
}

void SecondPass() {
    CompilerPass = 2;
    WalkDepth = 0;
    ResetFunctionNumbers();
    ResetDataDefinitions();
    Node *head = ProgramHead();
    WalkTree(head->next, HoistDefinitions);
    if (ErrorCount != 0)
        return;
    for (Node *item = head->next; item != nullptr; item = item->next)
        item = GenerateItem(item);
    while (ErrorCount == 0) {
        changed = false;
        for (Node *item = head->next; item != nullptr; item = item->next)
            item = generateNeededInline(item);
        if (!changed)
            break;
    }
    Node *last = head;
    while (last->next != nullptr)
        last = last->next;
    EmitStaticInitFunctions(last);
    if (ErrorCount == 0)
        DefineThrowBuffer();
}

} // namespace kvfront
