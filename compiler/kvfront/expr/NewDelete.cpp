// new and delete expressions, rewritten into plain calls and assignments.
//
// Both are rewritten when they are typed, so that their temporaries are declared in front of the
// statement that holds them. The run-time conventions are fixed here: an array allocated by new[]
// carries a two-word header whose first word holds the element count, arrays of class objects are
// built and destroyed by the run-time iterators, an object built by new is guarded by
// _AddFalseDelete while its constructor runs, and the scalar delete of a class object calls the
// deallocation function that the destructor returns.

#include "compiler/kvfront/expr/NewDelete.h"
#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lexparse/FunctionalConversion.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/ImplicitMembers.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/overload/ClassConversions.h"
#include "compiler/kvfront/overload/OperatorFunctions.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <vector>

namespace kvfront {

namespace {

constexpr int32_t GlobalNewKind = 64;
constexpr int32_t GlobalScalarDelete = 66, GlobalArrayDelete = 68;
// The array header: two characters in front of the elements, the count in the first.
constexpr int32_t HeaderWords = 2;
// The work area of _AddFalseDelete: five void pointers.
constexpr TpWord WorkAreaPointers = 5;
// Creating an object: the purpose of the completeness check.
constexpr int CreatePurpose = 2;

void errorAt(int code, Node *node, const char *text = "") {
    SourcePlace place = NodePlace(node);
    Error(code, node != nullptr ? &place : nullptr, text);
}

void warningAt(int code, Node *node, const char *text = "") {
    SourcePlace place = NodePlace(node);
    Warning(code, node != nullptr ? &place : nullptr, text);
}

Block fileBlock() { return getBlock(DisplayScope(0)); }

bool isFunction(Object o) { return o != nullptr && (objKind(o) == 6 || objKind(o) == 7); }

// The function of the name declared in the file scope, or none.
Object fileFunction(Pn name) {
    Object f = LookupInTree(fileBlock(), PredefinedName(name));
    return isFunction(f) ? f : nullptr;
}

// The global allocation or deallocation function: the array form when asked for and declared.
Object globalFunction(Pn plain, Pn array, bool arrayForm) {
    Object f = arrayForm ? fileFunction(array) : nullptr;
    return f != nullptr ? f : fileFunction(plain);
}

// The class's own allocation or deallocation function, else the global one.
Object classFunction(Object cls, Pn plain, Pn array, bool arrayForm) {
    if (cls != nullptr && getBlock(cls) != nullptr) {
        int32_t status = 1;
        Object f = LookupMember(cls, PredefinedName(arrayForm ? array : plain), &status);
        if (isFunction(f))
            return f;
    }
    return globalFunction(plain, array, arrayForm);
}

Object globalNew(bool arrayForm) { return globalFunction(Pn::OpNew, Pn::OpNewArray, arrayForm); }
Object globalDelete(bool arrayForm) {
    return globalFunction(Pn::OpDelete, Pn::OpDeleteArray, arrayForm);
}
Object operatorNew(Object cls, bool arrayForm) {
    return classFunction(cls, Pn::OpNew, Pn::OpNewArray, arrayForm);
}
Object operatorDelete(Object cls, bool arrayForm) {
    return classFunction(cls, Pn::OpDelete, Pn::OpDeleteArray, arrayForm);
}

// A run-time routine of the file scope, declared on its first use.
Object runtimeFunction(Pn name, TypeChain result) {
    if (Object f = fileFunction(name))
        return f;
    DeclareRuntimeFunction(PredefinedName(name), result);
    return fileFunction(name);
}

Node *callee(Object function) { return CreateDataRefNode(ResolveAlias(function)); }

// The argument list of a call: the first argument in front of the rest (none, one expression
// or a list node).
Node *argumentsWith(Node *first, Node *rest) {
    if (rest == nullptr)
        return first;
    if (rest->kind == 58)
        return InsertIntoList(rest, first);
    return MakeBinaryNode(NewNode(58), first, rest);
}

// The address of the function itself: a datum whose value code is set names the function of
// its companion, not its overload set.
Node *address(Object function) {
    Node *datum = callee(function);
    datum->valueCode = CoffTypeWord(PointerToFunctionType(function));
    return datum;
}

Node *call(Object function, Node *arguments) {
    return MakeBinaryNode(NewNode(59), callee(function), arguments);
}

// A new list node of the elements that are given, in order; a single element stands alone.
Node *commaList(std::initializer_list<Node *> elements) {
    std::vector<Node *> given;
    for (Node *element : elements)
        if (element != nullptr)
            given.push_back(element);
    if (given.size() < 2)
        return given.empty() ? nullptr : given[0];
    size_t last = given.size() - 1;
    Node *list = MakeBinaryNode(NewNode(58), given[last - 1], given[last]);
    for (size_t i = last - 1; i-- > 0;)
        list = InsertIntoList(list, given[i]);
    return list;
}

Node *converted(TypeChain type, Node *operand) {
    Node *node = MakeConvNode(type, operand);
    FreeType(type);
    return node;
}

Node *pointerTo(TypeChain type, Node *operand) { return converted(MakePointerTo(type), operand); }
Node *voidPointer(Node *operand) { return converted(MakeChain({tpPointer, tpVoid}), operand); }
Node *intPointer(Node *operand) { return converted(MakeChain({tpPointer, tpInt}), operand); }
Node *charPointer(Node *operand) { return converted(MakeChain({tpPointer, tpChar}), operand); }

Node *datum(Object object) { return CreateDataRefNode(object); }
Node *indirection(Node *pointer) { return MakeUnaryNode(NewNode(11), pointer); }
Node *assignment(Node *target, Node *source) { return MakeBinaryNode(NewNode(44), target, source); }
Node *initialisation(Node *target, Node *source) {
    Node *node = assignment(target, source);
    node->scale = 1;
    return node;
}
Node *product(Node *a, Node *b) { return MakeBinaryNode(NewNode(11), a, b); }
Node *sum(Node *a, Node *b) { return MakeBinaryNode(NewNode(9), a, b); }
Node *difference(Node *a, Node *b) { return MakeBinaryNode(NewNode(10), a, b); }

// A size in characters: an unsigned constant, as the allocation functions take it.
Node *sizeConstant(int32_t words) {
    Node *node = MakeIntConstNode(words);
    node->kind = 70;
    return node;
}

// A new chain of pointer to the class.
TypeChain classPointer(Object cls) { return DupType(PointerToClassType(cls, 0)); }

// The storage size of the class in words.
int32_t classWords(Object cls) { return PointeeStorageSize(PointerToClassType(cls, 0), nullptr); }

Object temporary(Node *node, TypeChain type) {
    Object t = MakeTempObject(node, type);
    FreeType(type);
    return t;
}

// The call of the allocation function with the size first and the placement arguments after it.
Node *callNew(Object function, Node *placement, Node *size) {
    return call(function, argumentsWith(size, placement));
}

Object classOf(TypeChain type) {
    TypeChain bare = type;
    if (!IsClassCode(SkipCV(&bare)))
        return nullptr;
    return ClassOfType(bare);
}

// The parser's expression list (a list node) as its only expression, unless it holds several.
Node *single(Node *list) {
    if (list == nullptr || list->kind != 58 || Operand(list, 2) != nullptr)
        return list;
    return SingleExpression(list);
}

// An initialiser of several expressions.
bool isList(Node *initializer) { return initializer != nullptr && initializer->kind == 58; }

// t = allocation converted to T *; *t = initialiser (an initialisation); t as a T *.
Node *initialisedObject(TypeChain type, Node *allocation, Node *initializer, Node *node) {
    Object t = temporary(node, MakePointerTo(type));
    if (t == nullptr) {
        FreeTree(allocation, true);
        FreeTree(initializer, true);
        return nullptr;
    }
    return commaList({assignment(datum(t), pointerTo(type, allocation)),
                      initialisation(indirection(datum(t)), initializer),
                      pointerTo(type, datum(t))});
}

Node *newScalar(TypeChain type, Node *placement, Node *initializer, Node *node) {
    if (isList(initializer)) {
        errorAt(209, initializer, TypeText(type));
        FreeTree(initializer, true);
        FreeTree(placement, true);
        return nullptr;
    }
    Node *allocation =
        callNew(globalNew(false), placement, sizeConstant(StorageSize(type, nullptr)));
    if (initializer == nullptr)
        return pointerTo(type, allocation);
    return initialisedObject(type, allocation, initializer, node);
}

// The function's value as a void pointer, through the type of the global operator delete.
Node *deallocationArgument(Object function) {
    TypeChain type = PointerToFunctionType(globalDelete(false));
    return voidPointer(converted(DupType(type), callee(function)));
}

// The element count of new T[n]: the expression of a first dimension that is no constant (taken
// out of the type) times the count of the remaining dimensions, or the constant total count.
// Answers the innermost element type.
Node *elementCount(TypeChain type, TypeChain *element) {
    TypeChain rest = type;
    Node *count = nullptr;
    int32_t constant = 1;
    if (rest[0] == tpArrayNew) {
        count = reinterpret_cast<Node *>(rest[1]);
        rest[1] = 0;
        rest += 2;
    }
    while (rest[0] == tpArray) {
        constant *= static_cast<int32_t>(rest[1]);
        rest += 2;
    }
    *element = rest;
    if (count == nullptr)
        return MakeIntConstNode(constant);
    return constant != 1 ? product(count, MakeIntConstNode(constant)) : count;
}

// The element count as an expression used several times: a constant is copied, anything else is
// evaluated once into an int temporary.
struct Count {
    Node *initialisation;
    Object temporary;
    Node *constant;
    Node *use() const { return temporary != nullptr ? datum(temporary) : CopyTree(constant); }
};

Count onceEvaluated(Node *count, Node *node) {
    if (count->kind == 40)
        return {nullptr, nullptr, count};
    Object n = temporary(node, SimpleType(tpInt));
    return {assignment(datum(n), count), n, nullptr};
}

// The call of _ArrayCtorIterator that builds the elements at the header address p: none when
// the class cannot be default-constructed (message 201, failed is set).
Node *arrayConstruction(Object cls, Object p, const Count &count, Node *node, bool *failed) {
    ClassLayout *layout = LayoutOf(cls);
    Object constructor = layout != nullptr ? layout->defaultConstructor : nullptr;
    if (constructor == nullptr && FirstConstructor(cls) != nullptr) {
        errorAt(201, node, getName(cls));
        *failed = true;
        return nullptr;
    }
    Object destructor = layout != nullptr ? layout->destructor : nullptr;
    for (Object f : {constructor, destructor})
        if (!IsTrivialMember(f))
            MarkUsed(f);
    Node *ctor = IsTrivialMember(constructor) ? MakeIntConstNode(0) : address(constructor);
    Node *dtor = IsTrivialMember(destructor) ? MakeIntConstNode(0) : address(destructor);
    Node *size = MakeIntConstNode(classWords(cls));
    return call(
        runtimeFunction(Pn::ArrayCtorIterator, SimpleType(tpInt)),
        commaList({datum(p), count.use(), size, ctor, dtor, address(operatorDelete(cls, true))}));
}

Node *newArray(TypeChain type, Node *placement, Node *node) {
    TypeChain element = nullptr;
    Count count = onceEvaluated(elementCount(type, &element), node);
    Object cls = classOf(element);
    if (cls != nullptr && CheckCompleteType(element, CreatePurpose, node)) {
        FreeTree(count.initialisation, true);
        FreeTree(count.constant, true);
        FreeTree(placement, true);
        return MakeIntConstNode(0);
    }
    Object p = temporary(node, MakePointerTo(element));
    bool failed = p == nullptr;
    Node *construction =
        cls != nullptr && !failed ? arrayConstruction(cls, p, count, node, &failed) : nullptr;
    if (failed) {
        FreeTree(count.initialisation, true);
        FreeTree(count.constant, true);
        FreeTree(placement, true);
        return nullptr;
    }
    Object allocator = cls != nullptr ? operatorNew(cls, true) : globalNew(true);
    Node *size = sum(product(count.use(), sizeConstant(StorageSize(element, nullptr))),
                     sizeConstant(HeaderWords));
    Node *header = assignment(indirection(intPointer(datum(p))), count.use());
    Node *elements = pointerTo(element, sum(charPointer(datum(p)), sizeConstant(HeaderWords)));
    Node *list =
        commaList({count.initialisation,
                   assignment(datum(p), pointerTo(element, callNew(allocator, placement, size))),
                   header, construction, elements});
    FreeTree(count.constant, true);
    return list;
}

// The first constructor of the class when one of them does something: an implicit trivial one
// builds nothing.
Object buildingConstructor(Object cls) {
    for (Object f = FirstConstructor(cls); f != nullptr; f = getOverload(f))
        if (objKind(f) == 7 && getKind7Byte22(f) == 1 && !IsTrivialMember(f))
            return FirstConstructor(cls);
    return nullptr;
}

// new X for a class X: with constructors, the constructor is called on the allocated object
// under _AddFalseDelete, with the destructor chain saved and restored around it.
Node *newClass(Node *placement, Object cls, intptr_t kind, Node *initializer, TypeChain type,
               Node *node) {
    if (CheckCompleteType(type, CreatePurpose, node)) {
        FreeTree(placement, true);
        FreeTree(initializer, true);
        return MakeIntConstNode(0);
    }
    Object allocator = kind == GlobalNewKind ? globalNew(false) : operatorNew(cls, false);
    TypeChain bare = type;
    SkipCV(&bare);
    Node *allocation = callNew(allocator, placement, sizeConstant(StorageSize(bare, nullptr)));
    Object constructor = buildingConstructor(cls);
    bool unnamedUnion = getStorage(cls) == tpUnion && getObjName(cls) == nullptr;
    if (constructor != nullptr && !unnamedUnion) {
        TypeChain pointer = MakeChain({tpPointer, tpVoid});
        Object t1 = temporary(node, classPointer(cls));
        Object t3 = temporary(node, pointer);
        Object w = temporary(node, MakeChain({tpArray, WorkAreaPointers, tpPointer, tpVoid}));
        if (t1 == nullptr || t3 == nullptr || w == nullptr) {
            FreeTree(allocation, true);
            FreeTree(initializer, true);
            return nullptr;
        }
        TypeChain chainType = MakeChain({tpPointer, tpVoid});
        Object chain = DeclareRuntimeVariable(PredefinedName(Pn::DtorChain), chainType, false);
        FreeType(chainType);
        Object guard = runtimeFunction(Pn::AddFalseDelete, MakeChain({tpPointer, tpVoid}));
        Node *guarded = call(guard, commaList({allocation, datum(w),
                                               deallocationArgument(operatorDelete(cls, false))}));
        Node *object = converted(classPointer(cls), guarded);
        Node *construction = MemberCall(constructor, object, initializer);
        construction->file = node != nullptr ? node->file : 0;
        construction->line = node != nullptr ? node->line : 0;
        return commaList({assignment(datum(t3), datum(chain)), assignment(datum(t1), construction),
                          assignment(datum(chain), datum(t3)), datum(t1)});
    }
    if (isList(initializer)) {
        errorAt(209, initializer, getName(cls));
        FreeTree(allocation, true);
        FreeTree(initializer, true);
        return nullptr;
    }
    if (initializer == nullptr)
        return pointerTo(type, allocation);
    return initialisedObject(type, allocation, initializer, node);
}

// The node becomes the replacement, which is typed: its type, or none.
TypeChain retyped(Node *node, Node *replacement) {
    if (replacement == nullptr)
        return nullptr;
    TakeOverNode(node, replacement);
    return Tree_Type(node);
}

// A delete node rewritten: its type is void.
TypeChain becomes(Node *node, Node *replacement) {
    TypeChain type = retyped(node, replacement);
    if (type == nullptr)
        return nullptr;
    FreeType(type);
    return SimpleType(tpVoid);
}

// The node becomes an empty node, which writes no code.
void emptied(Node *node) {
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    node->kind = 2;
    node->valueCode = 0;
}

// The delete of nothing: an empty node.
TypeChain dropped(Node *node) {
    warningAt(282, node);
    emptied(node);
    return SimpleType(tpVoid);
}

// A pointer operand's pointee, through an array; none for any other type.
TypeChain pointee(TypeChain type) {
    TypeChain bare = BareType(type);
    if (bare == nullptr || !IsPointerCode(bare[0]) || IsMemberPointerCode(bare[0]))
        return nullptr;
    TypeChain target = BareType(bare + 1);
    while (target[0] == tpArray)
        target = BareType(target + 2);
    return target;
}

// The call of the deallocation function with the pointer as a void pointer, and the given size
// as its second argument when it takes one.
Node *deallocation(Object function, Node *pointer, Node *size) {
    if (size != nullptr && getNumPars(function) == 2)
        return call(function, commaList({voidPointer(pointer), size}));
    FreeTree(size, true);
    return call(function, voidPointer(pointer));
}

// The address of the complete object that the class pointer points into, as a void pointer: a
// dynamic conversion.
Node *completeObject(Object pointer) {
    Node *object = voidPointer(datum(pointer));
    object->kind = 103;
    return object;
}

bool returnsFunction(Object function) {
    TypeChain result = getType(function);
    return result != nullptr && result[0] == tpPointer && result[1] == tpFunction;
}

TypeChain deleteScalar(Node *node, TypeChain type, Node *operand) {
    TypeChain target = pointee(type);
    if (target == nullptr) {
        if (IsNullPointerConstant(operand)) {
            FreeTree(operand, true);
            return dropped(node);
        }
        errorAt(174, node, TypeText(type));
        FreeTree(operand, true);
        return nullptr;
    }
    if (target[0] == tpFunction) {
        errorAt(401, node);
        FreeTree(operand, true);
        return nullptr;
    }
    bool global = node->kind == GlobalScalarDelete;
    Object cls = IsClassCode(target[0]) ? ClassOfType(target) : nullptr;
    if (cls != nullptr && IsIncompleteClass(target)) {
        warningAt(143, node, TypeText(target));
        return becomes(node, call(globalDelete(false), voidPointer(operand)));
    }
    ClassLayout *layout = cls != nullptr ? LayoutOf(cls) : nullptr;
    Object destructor = layout != nullptr ? layout->destructor : nullptr;
    if (!IsTrivialMember(destructor)) {
        Object t = temporary(node, DupType(BareType(type)));
        if (t == nullptr) {
            FreeTree(operand, true);
            return nullptr;
        }
        MarkUsed(destructor);
        Node *destruction = MemberCall(destructor, datum(t), MakeIntConstNode(0));
        destruction->file = node->file;
        destruction->line = node->line;
        bool isVirtual = getStorage(destructor) == 7;
        // A destructor that does not return its deallocation function is followed by the call
        // of the class's own. The storage of a virtual destructor's object is that of the
        // complete object, whose address is taken before the destructor runs.
        if (global || !returnsFunction(destructor)) {
            Object function = global ? globalDelete(false) : operatorDelete(cls, false);
            Object storage = isVirtual ? temporary(node, MakeChain({tpPointer, tpVoid})) : t;
            if (storage == nullptr) {
                FreeTree(operand, true);
                FreeTree(destruction, true);
                return nullptr;
            }
            Node *address = isVirtual ? assignment(datum(storage), completeObject(t)) : nullptr;
            return becomes(node, commaList({assignment(datum(t), operand), address, destruction,
                                            deallocation(function, datum(storage),
                                                         sizeConstant(classWords(cls)))}));
        }
        Node *object = isVirtual ? completeObject(t) : voidPointer(datum(t));
        return becomes(node, commaList({assignment(datum(t), operand),
                                        MakeBinaryNode(NewNode(59), destruction, object)}));
    }
    if (cls != nullptr && !global) {
        Object function = operatorDelete(cls, false);
        return becomes(node, deallocation(function, operand, sizeConstant(classWords(cls))));
    }
    return becomes(node, call(globalDelete(false), voidPointer(operand)));
}

TypeChain deleteArray(Node *node, TypeChain type, Node *operand) {
    TypeChain target = pointee(type);
    if (target == nullptr) {
        if (IsNullPointerConstant(operand)) {
            FreeTree(operand, true);
            return dropped(node);
        }
        errorAt(217, node);
        FreeTree(operand, true);
        return nullptr;
    }
    // The header lies two characters before the elements; the operand keeps its type.
    Node *header = converted(DupType(BareType(type)),
                             difference(charPointer(operand), MakeIntConstNode(HeaderWords)));
    if (target[0] == tpFunction) {
        errorAt(401, node);
        FreeTree(header, true);
        return nullptr;
    }
    Object cls = IsClassCode(target[0]) ? ClassOfType(target) : nullptr;
    if (cls == nullptr)
        return becomes(node, call(globalDelete(true), voidPointer(header)));
    if (IsIncompleteClass(target)) {
        warningAt(143, node, TypeText(target));
        return becomes(node, call(globalDelete(true), voidPointer(header)));
    }
    ClassLayout *layout = LayoutOf(cls);
    if (IsAbstractClass(target))
        warningAt(293, node, getName(cls));
    Object function =
        node->kind == GlobalArrayDelete ? globalDelete(true) : operatorDelete(cls, true);
    Object destructor = layout != nullptr ? layout->destructor : nullptr;
    bool destroys = !IsTrivialMember(destructor);
    if (!destroys && getNumPars(function) != 2)
        return becomes(node, call(function, voidPointer(header)));
    Object t = temporary(node, DupType(BareType(type)));
    if (t == nullptr) {
        FreeTree(header, true);
        return nullptr;
    }
    int32_t words = classWords(cls);
    Node *destruction = nullptr;
    if (destroys) {
        MarkUsed(destructor);
        destruction = call(runtimeFunction(Pn::ArrayDtorIterator, SimpleType(tpInt)),
                           commaList({datum(t), MakeIntConstNode(words), address(destructor)}));
    }
    // A deallocation function that takes a size gets the size that new[] asked for: the
    // elements and the header.
    Node *total = sum(product(indirection(intPointer(datum(t))), MakeIntConstNode(words)),
                      sizeConstant(HeaderWords));
    return becomes(node, commaList({assignment(datum(t), header), destruction,
                                    deallocation(function, datum(t), total)}));
}

// The tree that a new-expression stands for, or none after an error.
Node *rewriteNew(intptr_t kind, Node *placement, TypeChain type, Node *initializer,
                 Node *position) {
    TypeChain bare = type;
    TpWord code = SkipCV(&bare);
    if (code == tpArray || code == tpArrayNew) {
        if (initializer != nullptr) {
            errorAt(188, initializer);
            FreeTree(initializer, true);
        }
        return newArray(bare, placement, position);
    }
    if (IsClassCode(code))
        return newClass(placement, ClassOfType(bare), kind, initializer, type, position);
    if (IsReferenceCode(code)) {
        errorAt(186, position);
    } else if (IsConstCode(type[0]) && initializer == nullptr) {
        errorAt(78, position, "(new)");
    } else {
        return newScalar(type, placement, initializer, position);
    }
    FreeTree(placement, true);
    FreeTree(initializer, true);
    return nullptr;
}

// A class object is deleted through the pointer that a conversion function of its class gives:
// the operand gets a conversion node that the typing of the rewritten delete resolves.
TypeChain throughConversionFunction(Node *node, Node *operand, TypeChain type) {
    if (!IsClassCode(ReferredType(type)[0]))
        return type;
    Object chosen = nullptr, none = nullptr;
    if (ChooseClassConversions(type, nullptr, node, &chosen, &none, false, false) ==
            NothingApplies ||
        chosen == nullptr)
        return type;
    FreeType(type);
    TypeChain target = DupType(getType(chosen));
    InsertConvNode(operand, target);
    return target;
}

// The node's operands, taken off it.
void takeOperands(Node *node, Node **first, Node **second) {
    *first = Operand(node, 1);
    *second = Operand(node, 2);
    for (Node *cell = node->firstChild; cell != nullptr; cell = cell->firstChild) {
        if (cell->next != nullptr)
            cell->next->previous = nullptr;
        cell->next = nullptr;
    }
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
}

} // namespace

// The new-expression waits for its typing, where its temporaries are declared in front of the
// statement that holds it: the node keeps the type, the placement and the initialiser.
Node *MakeNew(intptr_t kind, Node *placement, TypeChain type, Node *initializer) {
    if (type == nullptr) {
        FreeTree(placement, true);
        FreeTree(initializer, true);
        return nullptr;
    }
    Node *node =
        MakeBinaryNode(NewNode(static_cast<int32_t>(kind)), single(placement), single(initializer));
    node->object = type;
    return node;
}

TypeChain NewType(Node *node) {
    Node *placement = nullptr, *initializer = nullptr;
    takeOperands(node, &placement, &initializer);
    auto type = static_cast<TypeChain>(node->object);
    node->object = nullptr;
    return retyped(node, rewriteNew(node->kind, placement, type, initializer, node));
}

namespace {

TypeChain deleteType(Node *node) {
    Node *operand = Operand(node, 1);
    TypeChain type = operand != nullptr ? Tree_Type(operand) : nullptr;
    if (type == nullptr)
        return nullptr;
    type = throughConversionFunction(node, operand, type);
    operand = Operand(node, 1);
    // The rewrite below is typed again as a whole, which reads the value of a reference (a
    // member, say) itself: a reading put in here would be taken for an indirection then.
    if (IsReferenceCode(BareType(type)[0]))
        type = DupType(ReferredType(type));
    Node *unused = nullptr;
    takeOperands(node, &operand, &unused);
    TypeChain result = node->kind <= GlobalScalarDelete ? deleteScalar(node, type, operand)
                                                        : deleteArray(node, type, operand);
    FreeType(type);
    return result;
}

} // namespace

TypeChain DeleteType(Node *node) {
    if (CompilerPass == 1)
        return SimpleType(tpVoid);
    TypeChain type = deleteType(node);
    // A refused delete writes no code: it stays as an empty node.
    if (type == nullptr)
        emptied(node);
    return type;
}

} // namespace kvfront
