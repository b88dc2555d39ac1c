// Pointers to members: their constants, the operators .* and ->*, their conversions from a base
// class to a derived one, and their comparisons.
//
// A pointer to a data member is two words: the member's word offset plus 1 (0 is the null
// pointer) and the index plus 1 of the virtual base the member is reached through (0 for none).
// A pointer to a member function is four: the adjustment of the object in words, the virtual
// base's index plus 1, the kind (1 a plain function through a virtual base, 2 a virtual one
// through a virtual base, 3 a plain function, 4 a virtual one, 0 the null pointer), and the
// function's address or, for a virtual function, twice its slot in the virtual table. Every
// computation over them is a tree over their words, so the code generator needs to know only the
// selections of data members (node kinds 60 and 61) over simple operands.

#include "compiler/kvfront/expr/MemberPointers.h"
#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <algorithm>
#include <vector>

namespace kvfront {

namespace {

constexpr int32_t DotStar = 60, ArrowStar = 61;
// The operator node kinds of the trees built here.
constexpr int32_t Not = 8, Add = 9, Subtract = 10, Indirection = 11, Equal = 20, NotEqual = 21,
                  Or = 22, And = 23, AddressOf = 24, BitAnd = 24, Assign = 44, AddAssign = 49,
                  Comma = 58, Conditional = 92;
// The word that tells a null pointer: word 0 of a data-member pointer, word 2 (the kind) of a
// member-function pointer.
constexpr int32_t DataNullWord = 0, FunctionNullWord = 2;

void errorAt(int code, Node *node, const char *first = "", const char *second = "") {
    SourcePlace place = NodePlace(node);
    Error(code, node != nullptr ? &place : nullptr, first, second);
}

// The pointer-to-member type's class and member type (after cv-qualifiers and a reference).
struct MemberPointer {
    Object cls;
    TypeChain member;
};

MemberPointer parts(TypeChain type) {
    TypeChain bare = BareType(type);
    if (bare != nullptr && IsReferenceCode(bare[0]))
        bare = BareType(bare + 1);
    if (bare == nullptr || !IsMemberPointerCode(bare[0]))
        return {nullptr, nullptr};
    return {reinterpret_cast<Object>(bare[1]), bare + 2};
}

bool isFunctionMember(TypeChain member) { return BareType(member)[0] == tpFunction; }

// The const and volatile bits (1, 2) of the object a member function's this points to.
int32_t thisQualifiers(Object function) {
    if (getNumPars(function) < 1)
        return 0;
    int32_t bits = 0;
    bool pointed = false;
    for (TypeChain t = FunctionParamType(function, 1); t != nullptr; ++t) {
        if (t[0] == tpPointer)
            pointed = true;
        else if (t[0] != tpConst && t[0] != tpVolatile)
            break;
        else if (pointed)
            bits |= t[0] == tpConst ? 1 : 2;
    }
    return bits;
}

// The member types of two pointers to members agree. The function types of members of a base
// and a derived class differ in the class of their object parameter, so only its qualification
// is compared.
bool sameMemberType(TypeChain a, TypeChain b) {
    a = BareType(a);
    b = BareType(b);
    if (a[0] != tpFunction || b[0] != tpFunction)
        return SameType(a, b) != 0;
    auto f = reinterpret_cast<Object>(a[1]), g = reinterpret_cast<Object>(b[1]);
    return SameFunctionSignature(f, g, true, true) == 1 && thisQualifiers(f) == thisQualifiers(g);
}

Node *datum(Object object) { return CreateDataRefNode(object); }
Node *constant(int32_t value) { return MakeIntConstNode(value); }
Node *binary(int32_t kind, Node *a, Node *b) { return MakeBinaryNode(NewNode(kind), a, b); }
Node *unary(int32_t kind, Node *a) { return MakeUnaryNode(NewNode(kind), a); }

Node *converted(TypeChain type, Node *operand) {
    Node *node = MakeConvNode(type, operand);
    FreeType(type);
    return node;
}

// The k-th word of the pointer to member that the data reference designates, as an int.
Node *word(Node *pointer, int32_t k) {
    Node *words = converted(MakeChain({tpPointer, tpInt}), unary(AddressOf, pointer));
    return unary(Indirection, k != 0 ? binary(Add, words, constant(k)) : words);
}

// A copy of the data reference, for one more use of its value.
Node *again(Node *reference) { return CopyTree(reference); }

// A new list node of the elements that are given, in order; a single element stands alone.
Node *listOf(const std::vector<Node *> &elements) {
    std::vector<Node *> given;
    std::copy_if(elements.begin(), elements.end(), std::back_inserter(given),
                 [](Node *element) { return element != nullptr; });
    if (given.size() < 2)
        return given.empty() ? nullptr : given[0];
    size_t last = given.size() - 1;
    Node *list = binary(Comma, given[last - 1], given[last]);
    for (size_t i = last - 1; i-- > 0;)
        list = InsertIntoList(list, given[i]);
    return list;
}

// The node takes the replacement's place and contents.
void becomes(Node *node, Node *replacement) {
    FreeTree(node->firstChild, true);
    node->mode = replacement->mode;
    TakeOverNode(node, replacement);
}

// The operand of the cell, taken out of the tree.
Node *takeOperand(Node *node, int i) {
    Node *cell = node->firstChild;
    for (int k = 1; k < i; ++k)
        cell = cell->firstChild;
    Node *operand = cell->next;
    cell->next = nullptr;
    if (operand != nullptr)
        operand->previous = nullptr;
    return operand;
}

void putOperand(Node *node, int i, Node *operand) {
    Node *cell = node->firstChild;
    for (int k = 1; k < i; ++k)
        cell = cell->firstChild;
    cell->next = operand;
    operand->previous = cell;
}

// Whether the class carries virtual-base information, and whether it has a virtual table.
bool hasVirtualBases(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    return layout != nullptr && layout->vbasePointer != nullptr;
}

bool hasVirtualTable(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    return layout != nullptr && (layout->slots != nullptr || layout->vbaseSlots != nullptr);
}

// The data label of a constant: &3;, &1;1;, the label, then the words.
const char *dataLabel() {
    PutDirective(3);
    PutDirectiveNumber(1, 1);
    char *label = NewLabelName();
    PutDirectiveText(10, label);
    return label;
}

// The function that a member names: the function of a FICT companion, or the member itself.
Object namedFunction(Object member) {
    if (member != nullptr && getObjName(member) == FictName()) {
        TypeChain type = getType(member);
        if (type != nullptr && type[0] == tpPointer && type[1] == tpFunction)
            return reinterpret_cast<Object>(type[2]);
    }
    return member;
}

bool isMemberFunction(Object member) { return member != nullptr && objKind(member) == 7; }

// Classes are the same when they share a block (a base entry is a copy of its class's record).
bool sameClass(Object a, Object b) { return a == b || getBlock(a) == getBlock(b); }

// The member function a qualified name means: the one of its set that the context type asks
// for, or its only one.
Object chosenFunction(Object member, Node *node) {
    Object function = namedFunction(member);
    if (getOverload(function) == nullptr || FunctionAddressContext == nullptr)
        return function;
    Object chosen = SelectFunctionByContext(member, FunctionAddressContext, node);
    return chosen != nullptr ? namedFunction(chosen) : nullptr;
}

// The data reference operand of a simple operand: a data reference, or the last element of a
// list that ends in one.
bool isSimple(Node *operand) {
    while (operand != nullptr && operand->kind == 58) {
        Node *last = nullptr;
        for (int i = 1; Node *element = Operand(operand, i); ++i)
            last = element;
        operand = last;
    }
    return operand != nullptr && operand->kind == 57;
}

} // namespace

TypeChain MemberPointerTypeOf(Object cls, TypeChain member) {
    size_t words = TypeChainWords(member);
    TypeChain chain = NewTypeChainMem((words + 2) * sizeof(TpWord));
    chain[0] = tpMemberPointer;
    chain[1] = reinterpret_cast<TpWord>(cls);
    std::copy(member, member + words, chain + 2);
    return chain;
}

namespace {

// The constants whose data has been written, the latest last: the label, the class and the
// member, none for a null pointer of that many words.
struct ConstantRecord {
    const char *label;
    Object cls;
    Object member;
    int32_t nullWords;
};
std::vector<ConstantRecord> constants;

// The words of the constant, written at once or, into the data of a static object, to the line
// buffer that holds that data.
void putWords(const ConstantRecord &constant, bool buffered) {
    auto number = [buffered](int32_t n) {
        buffered ? PutDirectiveNumberB(6, n) : PutDirectiveNumber(6, n);
    };
    // A null pointer's words are all zero.
    for (int32_t i = 0; i < constant.nullWords; ++i)
        number(0);
    if (constant.member == nullptr)
        return;
    int32_t path[3];
    if (!isMemberFunction(constant.member)) {
        MemberAccessPath(path, constant.cls, constant.member);
        number(path[2] / 32 + 1);
        number(path[1] + 1);
        return;
    }
    MarkUsed(constant.member);
    MemberFunctionRecord record = MemberFunctionPath(constant.cls, constant.member);
    number(record.thisOffset / 32);
    number(record.vbaseIndex + 1);
    number(record.form);
    if (record.form % 2 == 0)
        number(record.slot * 2);
    else if (buffered)
        PutDirectiveTextB(29, record.name);
    else
        PutDirectiveText(29, record.name);
}

const char *emitConstant(const ConstantRecord &constant) {
    const char *label = dataLabel();
    putWords(constant, false);
    constants.push_back(constant);
    constants.back().label = label;
    return label;
}

} // namespace

void ForgetMemberPointerConstants() { constants.clear(); }

const char *EmitMemberPointerConstant(Object cls, Object member) {
    return emitConstant({nullptr, cls, member, 0});
}

const char *EmitNullMemberPointer(TypeChain type) {
    // Two words for a data member, four for a member function.
    return emitConstant({nullptr, nullptr, nullptr, isFunctionMember(parts(type).member) ? 4 : 2});
}

bool PutMemberPointerWords(const Node *constant) {
    if (constant->kind != 98 || constant->mode != 1)
        return false;
    // A label freed with its node may come back for a later constant: the latest record is its.
    for (auto record = constants.rbegin(); record != constants.rend(); ++record)
        if (record->label == constant->object) {
            putWords(*record, true);
            return true;
        }
    return false;
}

namespace {

// The node becomes the constant whose data the label holds: an operand of kind 98 that stands
// for the data's address, its type kept in its scale word for a later typing.
void becomeConstant(Node *node, const char *label, TypeChain type) {
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    node->kind = 98;
    node->mode = 1;
    node->object = const_cast<char *>(label);
    node->scale = reinterpret_cast<intptr_t>(DupType(type));
    node->valueCode = 24;
    node->lvalue = 0;
}

TypeChain constantType(Node *constant) {
    return DupType(reinterpret_cast<TypeChain>(constant->scale));
}

// The type of the member that a pointer to it points to.
TypeChain memberType(Object member) {
    if (isMemberFunction(member))
        return MakeChain({tpFunction, reinterpret_cast<TpWord>(member)});
    return DupType(getType(member));
}

} // namespace

TypeChain MemberAddressType(Node *node, Node *qualified) {
    if (qualified->mode == 1) {
        TypeChain type = constantType(qualified);
        qualified->valueCode = IsMemberPointerCode(type[0]) ? 24 : CoffTypeWord(type);
        qualified->lvalue = 0;
        return type;
    }
    if (node == nullptr)
        return nullptr;
    auto *cls = static_cast<Object>(Operand(qualified, 2)->object);
    Node *named = Operand(qualified, 3);
    auto *member = static_cast<Object>(named->object);
    bool function = isMemberFunction(namedFunction(member));
    bool isStatic = function ? getStorage(namedFunction(member)) == 3 : getStorage(member) == 3;
    if (isStatic || (objKind(member) != 3 && !function)) {
        // &C::s of a static member is the address of an ordinary object or function.
        Node *reference = takeOperand(qualified, 3);
        ReplaceNode(qualified, reference);
        FreeTree(qualified, true);
        node->valueCode = 0;
        return Tree_Type(node);
    }
    if (function) {
        member = chosenFunction(member, node);
        if (member == nullptr) {
            errorAt(277, node, ObjectText(static_cast<Object>(named->object)),
                    TypeText(FunctionAddressContext));
            return nullptr;
        }
        named->object = member;
    }
    const char *label = EmitMemberPointerConstant(cls, member);
    TypeChain of = memberType(member);
    TypeChain type = MemberPointerTypeOf(cls, of);
    FreeType(of);
    becomeConstant(node, label, type);
    return type;
}

namespace {

// A temporary of the type that receives the value: the assignment, the temporary's datum.
Node *intoTemporary(Node *place, TypeChain type, Node *value, Node **assignment) {
    Object t = MakeTempObject(place, type);
    FreeType(type);
    if (t == nullptr)
        return nullptr;
    *assignment = binary(Assign, datum(t), value);
    (*assignment)->scale = 1;
    return datum(t);
}

// A pointer to a function of the member function's type.
TypeChain functionPointer(TypeChain member) {
    return DupType(PointerToFunctionType(reinterpret_cast<Object>(BareType(member)[1])));
}

// A pointer to a pointer of the type, read from the object address at the word offset.
Node *tableAt(Node *object, int32_t offset, TypeChain element) {
    TypeChain pointer = PrefixType(tpPointer, element);
    TypeChain table = PrefixType(tpPointer, pointer);
    Node *slot = converted(table, object);
    FreeType(pointer);
    return unary(Indirection, offset != 0 ? binary(Add, slot, constant(offset)) : slot);
}

Node *index(Node *table, Node *at) { return unary(Indirection, binary(Add, table, at)); }
Node *lowBit(Node *kind) { return binary(BitAnd, kind, constant(1)); }
Node *equals(Node *a, int32_t b) { return binary(Equal, a, constant(b)); }
Node *conditional(Node *test, Node *a, Node *b) {
    return MakeTernaryNode(NewNode(Conditional), test, a, b);
}

// The word read as the type, from the data reference to the pointer to member.
Node *wordAs(Node *pointer, int32_t k, TypeChain type) {
    Node *words = converted(PrefixType(tpPointer, type), unary(AddressOf, pointer));
    return unary(Indirection, k != 0 ? binary(Add, words, constant(k)) : words);
}

// The call through a pointer to member function: the callee and the object argument computed
// from the pointer's words and the object's tables.
void memberCall(Node *node, Node *call, Node *pointer, Node *object, Object cls, TypeChain member,
                std::vector<Node *> initialisations) {
    TypeChain function = functionPointer(member);
    bool table = hasVirtualTable(cls), vbases = hasVirtualBases(cls);
    TypeChain integer = SimpleType(tpInt);
    Node *callee = wordAs(again(pointer), 3, function);
    if (table) {
        Node *vtable = tableAt(again(object), VtablePointerOffset(cls), function);
        callee = conditional(equals(lowBit(word(again(pointer), 2)), 1), callee,
                             index(vtable, word(again(pointer), 3)));
    }
    Node *adjustment = word(again(pointer), 0);
    if (table) {
        Node *thisOffsets = tableAt(again(object), VtablePointerOffset(cls), integer);
        Node *offset = index(thisOffsets, binary(Add, word(again(pointer), 3), constant(1)));
        adjustment = binary(
            Add, conditional(equals(lowBit(word(again(pointer), 2)), 0), offset, constant(0)),
            adjustment);
    }
    if (vbases) {
        Node *vbaseTable = tableAt(again(object), VbasePointerOffset(cls), integer);
        Node *test = binary(Or, equals(word(again(pointer), 1), 0),
                            equals(lowBit(word(again(pointer), 2)), 0));
        Node *offset = index(vbaseTable, binary(Subtract, word(again(pointer), 1), constant(1)));
        adjustment = binary(Add, conditional(test, constant(0), offset), adjustment);
    }
    auto *target = reinterpret_cast<Object>(BareType(member)[1]);
    Node *self =
        converted(DupType(FunctionParamType(target, 1)),
                  binary(Add, converted(MakeChain({tpPointer, tpChar}), object), adjustment));
    initialisations.push_back(self);
    Node *first = listOf(initialisations);
    if (first->kind == 58)
        first = unary(2, first);
    Node *arguments = takeOperand(call, 2);
    putOperand(call, 2,
               arguments == nullptr    ? first
               : arguments->kind == 58 ? InsertIntoList(arguments, first)
                                       : binary(Comma, first, arguments));
    becomes(node, converted(function, callee));
    FreeTree(pointer, true);
}

// Whether the node is the called expression of a call.
Node *callOf(Node *node) {
    Node *cell = node->previous;
    Node *call = cell != nullptr ? cell->parent : nullptr;
    return call != nullptr && call->kind == 59 && call->firstChild == cell ? call : nullptr;
}

// The class that the left operand of .* (a class object) or ->* (a pointer to one) designates,
// with its qualifiers; none.
Object leftClass(Node *node, TypeChain *left, bool *isConst, bool *isVolatile) {
    TypeChain type = BareType(*left);
    bool dot = node->kind == DotStar;
    if (dot) {
        if (!IsReferenceCode(type[0]))
            return nullptr;
        ++type;
    } else {
        if (IsReferenceCode(type[0]))
            type = *left = PopUpRValue(Operand(node, 1), *left);
        type = BareType(type);
        if (type[0] != tpPointer)
            return nullptr;
        ++type;
    }
    for (; IsCVCode(type[0]); ++type) {
        *isConst = *isConst || type[0] == tpConst;
        *isVolatile = *isVolatile || type[0] == tpVolatile;
    }
    return IsClassCode(type[0]) ? ClassOfType(type) : nullptr;
}

} // namespace

TypeChain MemberPointerOperatorType(Node *node, TypeChain left, TypeChain right) {
    if (node->kind != DotStar && node->kind != ArrowStar)
        return nullptr;
    TypeChain context = FunctionAddressContext;
    FunctionAddressContext = nullptr;
    if (left == nullptr)
        left = Tree_Type(Operand(node, 1));
    if (left != nullptr && right == nullptr)
        right = Tree_Type(Operand(node, 2));
    if (left == nullptr || right == nullptr)
        return nullptr;
    MemberPointer pointer = parts(right);
    if (pointer.cls == nullptr) {
        errorAt(256, node);
        return nullptr;
    }
    bool dot = node->kind == DotStar, isConst = false, isVolatile = false;
    Object cls = leftClass(node, &left, &isConst, &isVolatile);
    if (cls == nullptr) {
        errorAt(dot ? 195 : 196, node);
        return nullptr;
    }
    Object owner = pointer.cls;
    if (!IsSameOrBase(owner, cls)) {
        errorAt(262, node);
        return nullptr;
    }
    bool function = isFunctionMember(pointer.member), converted = !sameClass(cls, owner);
    // An object converted to a base is an lvalue, as the conversion to a reference makes it.
    node->lvalue = (dot && !converted && Operand(node, 1)->lvalue == 0) || function ? 0 : 1;
    node->scale = hasVirtualBases(owner) ? VbasePointerOffset(owner) : -1;
    // Operands that are no data references are evaluated once, into temporaries, each typed
    // where it is made. The object's temporary is of its own class and converts to the
    // member's class afterwards: a conversion, once typed, cannot be typed again.
    std::vector<Node *> initialisations;
    Node *object = Operand(node, 1);
    if (!isSimple(object)) {
        Node *assignment = nullptr;
        TypeChain type =
            dot ? DupType(ReferenceToClassType(cls, 0)) : DupType(PointerToClassType(cls, 0));
        Node *value = takeOperand(node, 1);
        Node *temporary = intoTemporary(node, type, value, &assignment);
        if (temporary == nullptr)
            return nullptr;
        putOperand(node, 1, temporary);
        FreeType(Tree_Type(temporary));
        initialisations.push_back(assignment);
    }
    if (converted) {
        Node *conversion = InsertConvNode(Operand(node, 1), dot ? ReferenceToClassType(owner, 0)
                                                                : PointerToClassType(owner, 0));
        if (Tree_Type(conversion) == nullptr)
            return nullptr;
    }
    Node *member = Operand(node, 2);
    if (!isSimple(member)) {
        Node *assignment = nullptr;
        Node *value = takeOperand(node, 2);
        Node *temporary = intoTemporary(node, DupType(ReferredType(right)), value, &assignment);
        if (temporary == nullptr)
            return nullptr;
        assignment->scale = CopyScaleWord(ReferredType(right));
        putOperand(node, 2, temporary);
        FreeType(Tree_Type(temporary));
        initialisations.push_back(assignment);
    }
    if (function) {
        Node *call = callOf(node);
        if (call == nullptr) {
            errorAt(265, node);
            return nullptr;
        }
        Node *self = takeOperand(node, 1);
        Node *address = dot ? unary(AddressOf, self) : self;
        memberCall(node, call, takeOperand(node, 2), address, owner, pointer.member,
                   std::move(initialisations));
        TypeChain type = Tree_Type(node);
        FunctionAddressContext = context;
        return type;
    }
    TypeChain result = DupType(pointer.member);
    if (isVolatile)
        result = PrefixType(tpVolatile, result);
    if (isConst)
        result = PrefixType(tpConst, result);
    TypeChain answer = PrefixType(tpReference, result);
    FreeType(result);
    node->valueCode = CoffTypeWord(answer);
    node->object = nullptr;
    if (!initialisations.empty()) {
        for (Node *assignment : initialisations)
            if (Tree_Type(assignment) == nullptr)
                return nullptr;
        int32_t lvalue = node->lvalue;
        initialisations.push_back(MoveIntoNewNode(node));
        Node *list = listOf(initialisations);
        becomes(node, list);
        node->valueCode = CoffTypeWord(answer);
        node->lvalue = lvalue;
    }
    FunctionAddressContext = context;
    return answer;
}

namespace {

// The value of the expression copied into a temporary of the pointer-to-member type: the copy
// (a two- or four-word assignment) and the temporary's datum.
Node *copyToTemporary(Node *place, TypeChain type, Node *value, Node **copy) {
    Node *temporary = intoTemporary(place, DupType(type), value, copy);
    if (temporary != nullptr)
        (*copy)->scale = CopyScaleWord(type);
    return temporary;
}

Node *assign(Node *target, Node *value) { return binary(Assign, target, value); }

// An index table written by the class layer, as the address of its first int.
Node *indexTable(const char *label) {
    Node *table = MakeIntConstNode(0);
    TypeChain type = MakeChain({tpPointer, tpInt});
    becomeConstant(table, label, type);
    table->valueCode = CoffTypeWord(type);
    FreeType(type);
    return table;
}

// The conversion of a pointer to member of the base to one of the derived class, as the list of
// the copy, the updates of its words and the copy; none after a message.
Node *convertToDerived(Node *place, Node *value, TypeChain from, Object base, Object derived) {
    if (BaseCount(derived, base, 0, 0) > 1) {
        errorAt(313, place, ObjectText(base), ObjectText(derived));
        return nullptr;
    }
    Node *copy = nullptr;
    Node *t = copyToTemporary(place, ReferredType(from), value, &copy);
    if (t == nullptr)
        return nullptr;
    bool function = isFunctionMember(parts(from).member);
    int32_t path[3];
    cg_get_class_access(path, derived, base, 1);
    std::vector<Node *> steps{copy};
    ClassLayout *baseLayout = LayoutOf(base);
    ClassLayout *derivedLayout = LayoutOf(derived);
    bool atStart = path[1] < 0 && path[2] == 0;
    if (baseLayout != nullptr && baseLayout->virtualBases != nullptr && !atStart) {
        Node *table = indexTable(EmitVbaseIndexTable(base, derived));
        steps.push_back(assign(word(again(t), 1), index(table, word(again(t), 1))));
    } else if (path[1] >= 0) {
        steps.push_back(assign(word(again(t), 1), constant(path[1] + 1)));
    }
    bool derivedTable = derivedLayout != nullptr && derivedLayout->slots != nullptr;
    if (function && derivedTable) {
        Node *table = indexTable(EmitSlotIndexTable(base, derived));
        Node *renumber = assign(word(again(t), 3), index(table, word(again(t), 3)));
        steps.push_back(conditional(equals(lowBit(word(again(t), 2)), 0), renumber, constant(0)));
    }
    if (path[2] != 0) {
        Node *test = equals(word(again(t), 1), 0);
        // A null pointer (word 0 of a data member's, word 2 of a member function's is 0) stays
        // null, so that it still equals the derived class's null pointer word for word.
        if (!function)
            test = binary(And, test, binary(NotEqual, word(again(t), 0), constant(0)));
        else if (derivedTable)
            test = binary(And, test, equals(lowBit(word(again(t), 2)), 1));
        else
            test = binary(And, test, binary(NotEqual, word(again(t), 2), constant(0)));
        steps.push_back(binary(AddAssign, word(again(t), 0),
                               conditional(test, constant(path[2] / 32), constant(0))));
    }
    steps.push_back(t);
    return listOf(steps);
}

// The operand converted from the source pointer-to-member type to the target: the null constant
// becomes the null pointer, one of a base class's members is renumbered for the derived class.
bool convertOperand(Node *operand, TypeChain target, TypeChain source) {
    MemberPointer to = parts(target);
    if (IsNullPointerConstant(operand)) {
        Node *place = operand;
        becomeConstant(place, EmitNullMemberPointer(target), BareType(ReferredType(target)));
        return true;
    }
    MemberPointer from = parts(source);
    if (from.cls == nullptr || !sameMemberType(from.member, to.member))
        return false;
    if (sameClass(from.cls, to.cls))
        return true;
    if (!IsSameOrBase(from.cls, to.cls))
        return false;
    Node *value = MakeIntConstNode(0);
    ReplaceNode(operand, value);
    Node *converted = convertToDerived(value, operand, source, from.cls, to.cls);
    if (converted == nullptr)
        return false;
    ReplaceNode(value, converted);
    FreeNode(value);
    return true;
}

} // namespace

TypeChain MemberPointerConversion(Node *node, TypeChain target, TypeChain source) {
    if (node->kind == 92)
        return MemberPointerConditional(node, target, source);
    Node *operand = Operand(node, 1);
    if (!convertOperand(operand, target, source)) {
        TypeMismatchError(107, node, source, target);
        return nullptr;
    }
    operand = Operand(node, 1);
    if (operand->valueCode == 0)
        FreeType(Tree_Type(operand));
    node->valueCode = 24;
    node->lvalue = 0;
    return DupType(target);
}

TypeChain MemberPointerConditional(Node *node, TypeChain second, TypeChain third) {
    Node *a = Operand(node, 2), *b = Operand(node, 3);
    // The type of the operand that is no null constant; a base class's member converts to the
    // derived class's.
    TypeChain type = IsNullPointerConstant(a) ? third : second;
    MemberPointer first = parts(second), other = parts(third);
    if (first.cls != nullptr && other.cls != nullptr && !sameClass(first.cls, other.cls) &&
        IsSameOrBase(first.cls, other.cls))
        type = third;
    TypeChain target = DupType(BareType(ReferredType(type)));
    for (Node *operand : {a, b}) {
        TypeChain from = operand == a ? second : third;
        if (!convertOperand(operand, target, from)) {
            TypeMismatchError(107, node, second, third);
            FreeType(target);
            return nullptr;
        }
    }
    for (int i = 2; i <= 3; ++i)
        if (Operand(node, i)->valueCode == 0)
            FreeType(Tree_Type(Operand(node, i)));
    node->valueCode = 24;
    node->lvalue = 0;
    return target;
}

namespace {

// The comparison becomes the test of the words 0 to count - 1 of two pointers to members (data
// references): all equal for ==, any different for !=.
Node *wordsCompared(int32_t kind, Node *left, Node *right, int32_t count) {
    Node *test = nullptr;
    for (int32_t k = 0; k < count; ++k) {
        Node *same = binary(Equal, word(again(left), k), word(again(right), k));
        test = test == nullptr ? same : binary(And, test, same);
    }
    FreeTree(left, true);
    FreeTree(right, true);
    return kind == Equal ? test : unary(Not, test);
}

// The operand as a data reference: itself, or a temporary that its value is copied into.
Node *simpleOperand(Node *place, Node *operand, TypeChain type, std::vector<Node *> &copies) {
    if (operand->kind == 57)
        return operand;
    // A converted operand is a list ending in the temporary that holds the converted words: its
    // other elements go in front and the temporary is read itself.
    int32_t count = 0;
    while (operand->kind == Comma && Operand(operand, count + 1) != nullptr)
        ++count;
    if (count > 1 && Operand(operand, count)->kind == 57) {
        std::vector<Node *> elements;
        for (int32_t i = 1; i <= count; ++i)
            elements.push_back(takeOperand(operand, i));
        copies.insert(copies.end(), elements.begin(), elements.end() - 1);
        return elements.back();
    }
    Node *copy = nullptr;
    Node *t = copyToTemporary(place, type, operand, &copy);
    if (t == nullptr)
        return nullptr;
    copies.push_back(copy);
    return t;
}

TypeChain retypedComparison(Node *node, Node *replacement) {
    becomes(node, replacement);
    return Tree_Type(node);
}

// p == 0 and p != 0: the word that tells the null pointer is compared with 0; a pointer to data
// member of a class with virtual bases is null when both its words are.
TypeChain nullTest(Node *node, int i, TypeChain type) {
    MemberPointer pointer = parts(type);
    bool function = isFunctionMember(pointer.member);
    std::vector<Node *> copies;
    Node *operand = simpleOperand(node, takeOperand(node, i), BareType(ReferredType(type)), copies);
    if (operand == nullptr)
        return nullptr;
    int32_t kind = node->kind;
    if (function || !hasVirtualBases(pointer.cls)) {
        Node *test =
            binary(kind, word(operand, function ? FunctionNullWord : DataNullWord), constant(0));
        copies.push_back(test);
        return retypedComparison(node, listOf(copies));
    }
    Node *null =
        binary(And, equals(word(again(operand), 0), 0), equals(word(again(operand), 1), 0));
    FreeTree(operand, true);
    copies.push_back(kind == Equal ? null : unary(Not, null));
    return retypedComparison(node, listOf(copies));
}

} // namespace

TypeChain MemberPointerComparison(Node *node, TypeChain left, TypeChain right) {
    int32_t kind = node->kind;
    bool leftNull = IsNullPointerConstant(Operand(node, 1));
    bool rightNull = IsNullPointerConstant(Operand(node, 2));
    MemberPointer l = parts(left), r = parts(right);
    if ((kind == Equal || kind == NotEqual) && rightNull && l.cls != nullptr)
        return nullTest(node, 1, left);
    if ((kind == Equal || kind == NotEqual) && leftNull && r.cls != nullptr)
        return nullTest(node, 2, right);
    if ((kind != Equal && kind != NotEqual) || l.cls == nullptr || r.cls == nullptr ||
        !sameMemberType(l.member, r.member)) {
        TypeMismatchError(123, node, ReferredType(left), ReferredType(right));
        return nullptr;
    }
    // The pointer of the base class converts to the derived class.
    Object common = l.cls;
    if (!sameClass(l.cls, r.cls)) {
        int converted = IsSameOrBase(l.cls, r.cls) ? 1 : IsSameOrBase(r.cls, l.cls) ? 2 : 0;
        if (converted == 0) {
            TypeMismatchError(123, node, ReferredType(left), ReferredType(right));
            return nullptr;
        }
        common = converted == 1 ? l.cls : r.cls;
        TypeChain target = converted == 1 ? right : left;
        TypeChain source = converted == 1 ? left : right;
        if (!convertOperand(Operand(node, converted), target, source)) {
            TypeMismatchError(123, node, ReferredType(left), ReferredType(right));
            return nullptr;
        }
    }
    bool function = isFunctionMember(l.member);
    TypeChain type = BareType(ReferredType(left));
    std::vector<Node *> copies;
    Node *a = simpleOperand(node, takeOperand(node, 1), type, copies);
    Node *b = a != nullptr ? simpleOperand(node, takeOperand(node, 2), type, copies) : nullptr;
    if (b == nullptr)
        return nullptr;
    // Without virtual bases the word that tells the member is word 0; a member function needs
    // all four words, since word 0 only adjusts the object.
    int32_t words = function ? 4 : hasVirtualBases(common) ? 2 : 1;
    copies.push_back(words == 1 ? binary(kind, word(a, 0), word(b, 0))
                                : wordsCompared(kind, a, b, words));
    return retypedComparison(node, listOf(copies));
}

} // namespace kvfront
