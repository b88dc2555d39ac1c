// Operators on class operands: an operator node whose operand is a class (or whose right operand
// is an enumeration) may stand for a call of an operator function. The member and the global
// candidates are found and compared, the node is rewritten in place into a call of the chosen
// function, and the call is typed as a written call would be, except that resolution takes the
// argument types from the operand-type table (a class operand as a reference to its class).
// When no operator function applies the answer is none and the built-in rules decide.

#include "compiler/kvfront/overload/ClassConversions.h"
#include "compiler/kvfront/overload/OperatorFunctions.h"
#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>
#include <utility>

namespace kvfront {

int32_t OperatorOverloadError = 0;

namespace {

// The operator text of each overloadable node kind.
struct KindText {
    int32_t kind;
    const char *text;
};
constexpr KindText kindTexts[] = {
    {8, "!"},   {9, "+"},   {10, "-"},  {11, "*"},  {12, "/"},   {13, "%"},   {14, "<<"},
    {15, ">>"}, {16, "<"},  {17, ">"},  {18, "<="}, {19, ">="},  {20, "=="},  {21, "!="},
    {22, "||"}, {23, "&&"}, {24, "&"},  {25, "|"},  {26, "^"},   {44, "="},   {46, "*="},
    {47, "/="}, {48, "%="}, {49, "+="}, {50, "-="}, {51, ">>="}, {52, "<<="}, {53, "&="},
    {54, "^="}, {55, "|="}, {58, ","},  {59, "()"}, {61, "->*"}, {62, "?"},   {75, "~"},
    {76, "++"}, {77, "--"}, {78, "++"}, {79, "--"}, {82, "[]"},  {83, "?"},   {87, "->"},
};

// The operand-type table of the resolution in progress: the types, and which of them this table
// made (and frees).
struct OperandTypeTable {
    TypeChain types[2];
    bool owned[2];
    bool quiet;
};
OperandTypeTable operandTypes{};

// The object operand of the operator being overloaded, with the const and volatile that the
// resolution's operand types leave out: the object of the conversion (kind 62), else the left
// operand.
TypeChain objectOperand = nullptr;

bool isClass(TypeChain type) { return type != nullptr && ClassOfType(type) != nullptr; }

bool isEnum(TypeChain type) {
    TypeChain bare = type;
    return type != nullptr && SkipCV(&bare) == tpEnum;
}

// The class a parameter names, through references and const and volatile.
Object parameterClass(Object function, int32_t slot) {
    return ClassOfType(StripReferenceAndCV(FunctionParamType(function, slot)));
}

bool sameClass(Object a, Object b) {
    return a != nullptr && b != nullptr && getBlock(a) != nullptr && getBlock(a) == getBlock(b);
}

void fail() { OperatorOverloadError = 1; }

// The node's operands, taken out of their cells; the cells are freed.
struct Operands {
    Node *left;
    Node *right;
};
Operands takeOperands(Node *node) {
    Operands taken{Operand(node, 1), Operand(node, 2)};
    for (Node *cell = node->firstChild; cell != nullptr;) {
        Node *below = cell->firstChild;
        if (cell->next != nullptr)
            cell->next->previous = nullptr;
        FreeNode(cell);
        cell = below;
    }
    node->firstChild = nullptr;
    return taken;
}

// Puts the replacement in the place of the node's first operand, which is answered.
Node *replaceFirstOperand(Node *node, Node *replacement) {
    Node *cell = node->firstChild;
    Node *operand = cell->next;
    operand->previous = nullptr;
    cell->next = replacement;
    replacement->previous = cell;
    return operand;
}

// A list operand becomes one argument: it is wrapped in an operand cell of its own.
Node *asArgument(Node *operand) {
    return operand != nullptr && operand->kind == 58 ? MakeUnaryNode(NewNode(2), operand) : operand;
}

Node *calleeOf(Object function) { return CreateDataRefNode(ResolveAlias(function)); }

bool isMember(Object function) { return objKind(function) == 7 || objKind(function) == 8; }

} // namespace

void RewriteAsOperatorCall(Object function, Node *node) {
    Operands operands = takeOperands(node);
    Node *right = asArgument(operands.right);
    Node *arguments = nullptr;
    if (isMember(function)) {
        arguments = right;
        node->object = operands.left;
    } else {
        Node *left = asArgument(operands.left);
        arguments = right != nullptr ? MakeBinaryNode(NewNode(58), left, right) : left;
        node->object = nullptr;
    }
    node->kind = 59;
    node->scale = 0;
    node->valueCode = 0;
    node->lvalue = 0;
    MakeBinaryNode(node, calleeOf(function), arguments);
    // The call's operand cells stand at the operator's place, which a message about the call
    // without arguments names.
    for (Node *cell = node->firstChild; cell != nullptr; cell = cell->firstChild) {
        cell->line = node->line;
        cell->file = node->file;
    }
}

namespace {

// The object of a member function that a base of the object's class declares is the object's
// part of that base: its address moves to the part.
void objectToOwner(Node *call, TypeChain objectType) {
    auto *object = static_cast<Node *>(call->object);
    Node *callee = Operand(call, 1);
    Object function = callee != nullptr && callee->kind == 57
                          ? CompanionFunction(static_cast<Object>(callee->object))
                          : nullptr;
    Object owner = function != nullptr ? getOwner(function) : nullptr;
    Object cls = ClassOfType(StripReferenceAndCV(objectType));
    if (object == nullptr || owner == nullptr || cls == nullptr || sameClass(owner, cls))
        return;
    Node *conversion = MakeConvNode(ReferenceToClassType(owner, 0), object);
    conversion->file = object->file;
    conversion->line = object->line;
    auto target = static_cast<TypeChain>(conversion->object);
    FreeType(AdjustClassPointer(conversion, owner, cls, target, 0));
    if (conversion->valueCode == 0)
        conversion->valueCode = 24;
    call->object = conversion;
}

// A member operator function or conversion function called on a const or volatile object must
// take such an object: the callee carries the object's type for the resolution to check it, as
// member selection through a pointer leaves it.
void markObjectType(Node *call) {
    Node *callee = Operand(call, 1);
    Object function = callee != nullptr && callee->kind == 57
                          ? CompanionFunction(static_cast<Object>(callee->object))
                          : nullptr;
    if (function == nullptr || call->object == nullptr || objectOperand == nullptr ||
        callee->scale != 0 || !isMember(function) ||
        (objKind(function) == 7 && getObjByte(function, 22) == 1))
        return;
    // As a pointer to the object: the object expression stays what the call made it.
    callee->scale = reinterpret_cast<intptr_t>(PrefixType(tpPointer, objectOperand));
}

} // namespace

TypeChain TypeOperatorCall(Node *call, TypeChain left, TypeChain right, bool quiet) {
    markObjectType(call);
    objectToOwner(call, left);
    // A conversion may be resolved inside the resolution of an outer operator.
    OperandTypeTable outer = operandTypes;
    InstallOperandTypes(left, right);
    operandTypes.quiet = quiet;
    TypeChain result = CallType(call);
    ClearOperandTypes();
    operandTypes = outer;
    return result;
}

namespace {

// The first function of the name in the global scope.
Object globalFunction(NameRecord *name) {
    Object found = LookupWithUsing(getBlock(DisplayScope(0)), name, 1);
    return found != nullptr && objKind(ResolveUsing(found)) == 6 ? found : nullptr;
}

Object member(Object cls, NameRecord *name) {
    int32_t status = 1;
    Object found = getBlock(cls) != nullptr ? LookupMember(cls, name, &status) : nullptr;
    return found != nullptr && isMember(found) ? found : nullptr;
}

// The operator function of the name that the operand's class declares, or the global one for
// an operand of no class.
Object ownOperator(NameRecord *name, TypeChain type) {
    Object cls = ClassOfType(type);
    return cls != nullptr ? member(cls, name) : globalFunction(name);
}

// The first member of the chain with that many parameters (the object parameter counted).
Object memberWithCount(Object first, int32_t count) {
    for (Object f = first; f != nullptr; f = getOverload(f))
        if (objKind(f) == 7 && getNumPars(f) == count)
            return f;
    return nullptr;
}

void ambiguity(Node *node, Object a, Object b) {
    TypeError(191, node, a, b);
    fail();
}

// The member or the global candidate of an operator with one operand; both is an ambiguity.
Object soleCandidate(Object m, Object n, Node *node) {
    if (m != nullptr && n != nullptr) {
        ambiguity(node, m, n);
        return nullptr;
    }
    return m != nullptr ? m : n;
}

// The call of the one chosen candidate, its result type or none.
TypeChain callChosen(Object chosen, Node *node, TypeChain left, TypeChain right) {
    RewriteAsOperatorCall(chosen, node);
    TypeChain result = TypeOperatorCall(node, left, right, false);
    if (result == nullptr)
        fail();
    return result;
}

// Unary operators, and prefix increment and decrement: a member without explicit parameters or
// a global function of the operand's class.
TypeChain overloadUnary(int32_t kind, NameRecord *name, Node *node, TypeChain type) {
    Object cls = ClassOfType(type);
    if (cls == nullptr)
        return nullptr;
    Object m = member(cls, name);
    if (kind == 76 || kind == 77)
        m = memberWithCount(m, 1);
    Object chosen = soleCandidate(m, FindGlobalOperator(name, 1, cls), node);
    return chosen != nullptr ? callChosen(chosen, node, type, nullptr) : nullptr;
}

// Postfix increment and decrement: the two-parameter forms, called with a dummy 0.
TypeChain overloadPostfix(NameRecord *name, Node *node, TypeChain type) {
    Object cls = ClassOfType(type);
    if (cls == nullptr)
        return nullptr;
    Object chosen = soleCandidate(memberWithCount(member(cls, name), 2),
                                  FindGlobalOperator(name, 2, cls), node);
    if (chosen == nullptr)
        return nullptr;
    Node *zero = MakeIntConstNode(0);
    zero->file = node->file;
    zero->line = node->line;
    FreeType(Tree_Type(zero));
    MakeBinaryNode(node, takeOperands(node).left, zero);
    TypeChain intType = SimpleType(tpInt);
    return callChosen(chosen, node, type, intType);
}

// The candidate of its kind whose parameter for the right operand fits best, and its rank.
struct Ranked {
    Object function;
    int32_t rank;
};
Ranked bestCandidate(bool isMemberCandidate, NameRecord *name, Object cls, TypeChain right,
                     Node *rightNode) {
    Object first = isMemberCandidate ? member(cls, name) : FindGlobalOperator(name, 2, cls);
    Ranked best{nullptr, RankNone};
    for (Object f = first; f != nullptr; f = getOverload(f)) {
        Object function = ResolveUsing(f);
        if (getNumPars(function) < 2)
            continue;
        int32_t rank = ConversionRank(FunctionParamType(function, 2), right, rightNode);
        if (rank < best.rank)
            best = {f, rank};
    }
    return best;
}

// An operator whose left operand is no class: the global operator functions of the name are
// tried on copies of the operands, and the built-in rules decide when none fits.
TypeChain overloadWithPlainLeft(NameRecord *name, Node *node, TypeChain left, TypeChain right) {
    Object g = globalFunction(name);
    if (g == nullptr)
        return nullptr;
    Node *call = MakeBinaryNode(NewNode(59), calleeOf(g),
                                MakeBinaryNode(NewNode(58), asArgument(CopyTree(Operand(node, 1))),
                                               asArgument(CopyTree(Operand(node, 2)))));
    call->file = node->file;
    call->line = node->line;
    TypeChain result = TypeOperatorCall(call, left, right, true);
    if (result == nullptr) {
        FreeTree(call, true);
        return nullptr;
    }
    FreeTree(node->firstChild, true);
    node->firstChild = call->firstChild;
    node->firstChild->parent = node;
    node->kind = 59;
    node->object = nullptr;
    node->scale = call->scale;
    node->valueCode = call->valueCode;
    node->lvalue = call->lvalue;
    FreeNode(call);
    return result;
}

TypeChain overloadInfix(NameRecord *name, Node *node, TypeChain left, TypeChain right) {
    Object cls = ClassOfType(left);
    if (cls == nullptr)
        return overloadWithPlainLeft(name, node, left, right);
    Node *rightNode = Operand(node, 2);
    Ranked m = bestCandidate(true, name, cls, right, rightNode);
    Ranked n = name == FindOrAddName("operator []")
                   ? Ranked{nullptr, RankNone}
                   : bestCandidate(false, name, cls, right, rightNode);
    if (m.rank != RankNone && m.rank == n.rank) {
        ambiguity(node, m.function, n.function);
        return nullptr;
    }
    if (m.rank == RankNone && n.rank == RankNone)
        return nullptr;
    Ranked chosen = m.rank < n.rank ? m : n;
    // A right operand that needs a user-defined conversion may instead reach a built-in operator
    // through a conversion of the class operand.
    if (!isClass(right) && chosen.rank == RankUser) {
        Object leftChoice = nullptr, rightChoice = nullptr;
        bool leftNull = IsNullPointerConstant(Operand(node, 1));
        bool rightNull = IsNullPointerConstant(rightNode);
        int32_t builtin = ChooseClassConversions(left, right, node, &leftChoice, &rightChoice,
                                                 leftNull, rightNull);
        if (builtin == AmbiguousChoice) {
            fail();
            return nullptr;
        }
        Object conversion = leftChoice != nullptr ? leftChoice : rightChoice;
        if (builtin == UniqueChoice && conversion != nullptr) {
            ambiguity(node, chosen.function, conversion);
            return nullptr;
        }
    }
    return callChosen(chosen.function, node, left, right);
}

// The comma between the element of the cell and the one before it: the two are tried as the
// operands of an operator node, and a call of an operator function found for them takes the
// place of both; otherwise they go back to their cells.
TypeChain overloadComma(NameRecord *name, Node *cell, TypeChain left, TypeChain right) {
    Node *before = cell->parent;
    Node *first = before->next, *second = cell->next;
    LinkNodes(before, nullptr, false);
    LinkNodes(cell, nullptr, false);
    first->previous = second->previous = nullptr;
    Node *pair = MakeBinaryNode(NewNode(58), first, second);
    pair->file = cell->file;
    pair->line = cell->line;
    TypeChain result = overloadInfix(name, pair, left, right);
    if (pair->kind == 58) {
        Operands operands = takeOperands(pair);
        FreeNode(pair);
        LinkNodes(before, operands.left, false);
        LinkNodes(cell, operands.right, false);
        return result;
    }
    LinkNodes(before->parent, cell, true);
    FreeNode(before);
    LinkNodes(cell, pair, false);
    return result;
}

// An initialisation by a copy constructor that does something: the node becomes its call for the
// left operand, resolved among the class's constructors for the right one. The call stands for
// the object it built.
// The source's const and volatile count for the copy: the right type is given as it is.
TypeChain copyConstruction(Node *node, TypeChain left, TypeChain right) {
    ClassLayout *layout = LayoutOfClassType(left);
    if (layout == nullptr || HasNoBody(layout->copyConstructor))
        return nullptr;
    Object copyConstructor = layout->copyConstructor;
    CheckCopySource(copyConstructor, right, node, Operand(node, 2));
    RewriteAsOperatorCall(copyConstructor, node);
    TypeChain source = StripReferenceAndCV(right);
    TypeChain result = TypeOperatorCall(node, left, source, false);
    if (result == nullptr) {
        TypeMismatchError(109, node, source, left);
        fail();
        return nullptr;
    }
    FreeType(result);
    node->valueCode = 24;
    return DupType(ReferenceToClassType(ClassOfType(left), 0));
}

// Assignment of a class: the class's own assignment operator is called; a trivial one leaves the
// bitwise copy of the built-in rules.
TypeChain overloadAssignment(NameRecord *name, Node *node, TypeChain left, TypeChain right) {
    Object cls = ClassOfType(left);
    if (cls == nullptr)
        return nullptr;
    Object assignment = nullptr;
    for (Object f = LookupInBlock(getBlock(cls), nullptr, name, 0); f != nullptr && !assignment;
         f = getOverload(f))
        if (objKind(f) == 7)
            assignment = f;
    if (assignment == nullptr ||
        (getObjByte(assignment, MemberImplicitByte) != 0 && TrivialAssignment(left)))
        return nullptr;
    RewriteAsOperatorCall(assignment, node);
    TypeChain result = TypeOperatorCall(node, left, right, false);
    if (result == nullptr) {
        TypeMismatchError(109, node, right, left);
        fail();
    }
    return result;
}

// The operator function of the name for an object of the type, called for the node's first
// operand: the call (the node itself, or a new call in the operand's place) takes the operand as
// its object. None when the type's class has no such function.
Node *callForFirstOperand(NameRecord *name, Node *node, TypeChain type, bool newCall) {
    Object f = ownOperator(name, type);
    if (f == nullptr)
        return nullptr;
    Node *call = node;
    Node *replacement = calleeOf(f);
    if (newCall) {
        call = MakeBinaryNode(NewNode(59), replacement, nullptr);
        call->file = node->file;
        call->line = node->line;
        replacement = call;
    }
    call->object = replaceFirstOperand(node, replacement);
    objectToOwner(call, type);
    return call;
}

// f(...) for an f of a class type: the class's function-call operator, called for f with the
// call's own arguments.
TypeChain overloadCallOperator(NameRecord *name, Node *call, TypeChain type) {
    if (callForFirstOperand(name, call, type, false) == nullptr)
        return nullptr;
    TypeChain result = CallType(call);
    if (result == nullptr)
        fail();
    return result;
}

// p->m for a p of a class type: the class's arrow operator is called for p, and the selection is
// typed again over its result, so that a chain of arrow operators unfolds.
TypeChain overloadArrow(NameRecord *name, Node *node, TypeChain type) {
    return callForFirstOperand(name, node, type, true) != nullptr ? Tree_Type(node) : nullptr;
}

NameRecord *operatorName(int32_t kind) {
    for (const KindText &row : kindTexts)
        if (row.kind == kind)
            return FindOrAddName((std::string("operator ") + row.text).c_str());
    return nullptr;
}

} // namespace

void InstallOperandTypes(TypeChain left, TypeChain right) {
    TypeChain given[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
        Object cls = given[i] != nullptr ? ClassOfType(StripReferenceAndCV(given[i])) : nullptr;
        bool makes = cls != nullptr && !IsReferenceCode(given[i][0]);
        // The operand's const and volatile stay: a const object binds no plain reference.
        operandTypes.types[i] = makes ? PrefixType(tpReference, given[i]) : given[i];
        operandTypes.owned[i] = makes;
    }
    operandTypes.quiet = false;
}

void ClearOperandTypes() {
    for (int i = 0; i < 2; ++i) {
        if (operandTypes.owned[i])
            FreeType(operandTypes.types[i]);
        operandTypes.types[i] = nullptr;
        operandTypes.owned[i] = false;
    }
    operandTypes.quiet = false;
}

bool InOperatorMode() { return operandTypes.types[0] != nullptr; }

bool QuietOperatorResolution() { return InOperatorMode() && operandTypes.quiet; }

TypeChain GetGlobType(int32_t n) {
    if (n != 0 && n != 1) {
        Error(252, nullptr, "incorrect parameter number", "GetGlobType");
        return nullptr;
    }
    return operandTypes.types[n];
}

Object FindGlobalOperator(NameRecord *name, int32_t count, Object cls) {
    for (Object f = globalFunction(name); f != nullptr; f = getOverload(f)) {
        Object function = ResolveUsing(f);
        if (objKind(function) == 6 && getNumPars(function) == count &&
            sameClass(parameterClass(function, 1), cls))
            return f;
    }
    return nullptr;
}

namespace {

// The overloading of one kind of operator.
TypeChain overloadKind(int32_t kind, NameRecord *name, Node *node, TypeChain l, TypeChain r,
                       TypeChain right) {
    switch (kind) {
    case 44:
        if (node->scale != 0)
            return copyConstruction(node, l, right);
        // The source's const and volatile count for the assignment operator's parameter.
        return overloadAssignment(name, node, l, right);
    case 58:
        return overloadComma(name, node, l, r);
    case 59:
        return overloadCallOperator(name, node, l);
    case 62:
        // A class converts to itself without a conversion.
        if (sameClass(ClassOfType(StripReferenceAndCV(l)), ClassOfType(r)))
            return nullptr;
        return OverloadConversion(l, r, node);
    case 83:
        return nullptr;
    case 78:
    case 79:
        return overloadPostfix(name, node, l);
    case 87:
        return overloadArrow(name, node, l);
    default:
        if (r == nullptr)
            return overloadUnary(kind, name, node, l);
        return overloadInfix(name, node, l, r);
    }
}

} // namespace

TypeChain OverloadOperator(int32_t kind, TypeChain left, TypeChain right, Node *node) {
    OperatorOverloadError = 0;
    bool conversion = kind == 62 || kind == 83;
    TypeChain l = conversion ? left : StripReferenceAndCV(left);
    TypeChain r = StripReferenceAndCV(right);
    if (!isClass(l) && (r == nullptr || !(isClass(r) || isEnum(r))))
        return nullptr;
    NameRecord *name = operatorName(kind);
    if (name == nullptr)
        return nullptr;
    TypeChain outerObject = std::exchange(objectOperand, kind == 62 ? right : left);
    TypeChain result = overloadKind(kind, name, node, l, r, right);
    objectOperand = outerObject;
    return result;
}

} // namespace kvfront
