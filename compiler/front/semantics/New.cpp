// New expressions: the node built while parsing, and its typing into the choices code generation
// reads. The allocation function is chosen by overload resolution over the size followed by the
// placement arguments; the deallocation function is the one matching it, called when the
// initialisation fails; a class new also chooses the constructor (or aggregate initialisation)
// and the destructor, an array new computes the element count.
//
// The count of an array new whose dimensions are constant is checked against the target's size_t
// together with the element size, so that no allocation is asked for a wrapped size.

#include "compiler/front/semantics/New.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/ExpressionTypingImpl.h"
#include "compiler/front/semantics/FunctionSets.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// A new node has two holders: Right(node) carries the placement and Right(Right(node)) the
// initialiser, each operand hanging from Down of its holder. After parsing, Semantic(node) is the
// allocated type. Typing overwrites it with the constructor, or null for a scalar, and puts the
// allocation function in Reserve(node), the deallocation function in Reserve(Right(node)) and a
// class's destructor in Semantic(Right(node)).
Node *placementOf(Node *node) { return Down(Right(node)); }
Node *initialiserHolder(Node *node) { return Right(Right(node)); }
Node *initialiserOf(Node *node) { return Down(initialiserHolder(node)); }
// The initialiser was written as an empty pair of parentheses.
bool emptyParentheses(Node *node) { return ReserveOffset(initialiserHolder(node)) == 1; }

bool dependent(Node *e) { return e != nullptr && (TypeDependent(e) || ValueDependent(e)); }
// An absent operand counts as processed, so a plain new without placement or initialiser is not
// held back.
bool processed(Node *e) { return e == nullptr || TreeProcessed(e); }

// The operand of a holder, linked both ways.
void hang(Node *holder, Node *operand) {
    // The callers destroy or detach the old operand around this call, so a null operand must clear
    // Down explicitly, or the holder would keep pointing at the old tree.
    BindNodes(holder, operand, 0);
    if (operand == nullptr)
        Down(holder) = nullptr;
}

// The two operands are typed under different FAddrContext values, null for the placement and
// AnyFType for the initialiser, so each gets its own sentinel block.
void typeOperands(Node *node) {
    if (Node *placement = placementOf(node)) {
        GlobVarSentinel<TypeElem *, &FAddrContext> context(nullptr);
        Tree_Type(placement, false);
    }
    if (Node *initialiser = initialiserOf(node)) {
        GlobVarSentinel<TypeElem *, &FAddrContext> context(&AnyFType);
        Tree_Type(initialiser, false);
    }
}

// sizeof(type), as the size argument of an allocation function.
Node *sizeofNode(TypeElem *type) {
    return CreateUnTree(CreateNode(N_SIZEOF), CreateTypeIdNode(type, false));
}

// The class object of a class type, or null.
SmallObject *classOf(TypeElem *type) {
    return type != nullptr && grpCLASS(Btype(type)) ? OBJ(Btype(type)) : nullptr;
}

bool isMember(SmallObject *f) { return f != nullptr && getObMode(PassAccmods(f)) == ObFunMemb; }

// A member allocation or deallocation function must be usable here.
void checkMemberFunction(SmallObject *f, Node *node) {
    // Null and non-member functions return here, so callers can pass whatever overload resolution
    // gave them.
    if (!isMember(f))
        return;
    checkDeleted(f, node);
    CheckAccessRights(f, node, nullptr, nullptr);
}

// The largest value of the target's size_t.
uint64_t sizeLimit() {
    // Until size_t_type is set, 32 bits are assumed, giving 4294967295. A width of 64 is answered
    // separately because shifting a 64-bit value by 64 is undefined.
    const int32_t bits = size_t_type != nullptr ? getTypePrecision(size_t_type) : 32;
    return bits >= 64 ? UINT64_MAX : (uint64_t(1) << bits) - 1;
}

// Multiplies into product; false when the result passes the limit.
bool multiplyWithin(uint64_t &product, uint64_t factor, uint64_t limit) {
    // Dividing the limit tests for overflow before it can happen. With limit 4294967295 and factor
    // 8 the quotient is 536870911: that product is accepted and becomes 4294967288, while
    // 536870912 is refused and left unchanged. A zero factor skips the division and makes the
    // product 0.
    if (factor != 0 && product > limit / factor)
        return false;
    product *= factor;
    return true;
}

// An array of a size known when compiling.
bool constantSize(TypeElem *type) {
    return type != nullptr && grpARRAY(Btype(type)) && !isVLA(Btype(type));
}

// The element count of the constant-size array levels of type (1 for a type that is no such
// array); false when it passes the limit.
bool constantCount(TypeElem *type, uint64_t &count, uint64_t limit) {
    // For int[3][4] the loop multiplies 1 by 3 and then by 4, giving 12. It stops at the first
    // level that is not a constant-size array, so a null type gives 1. The bound passes through
    // uint32_t so that it is not sign-extended on its way to 64 bits.
    count = 1;
    for (TypeElem *t = type; constantSize(t); t = NextCode(Btype(t), true, true))
        if (!multiplyWithin(count, uint64_t(uint32_t(SIZ(Btype(t)))), limit))
            return false;
    return true;
}

// A constant count of elements of type E whose whole size does not fit size_t: error 844.
bool countFits(uint64_t count, TypeElem *element, Node *at) {
    // With a 32-bit size_t, 536870912 elements of 8 bytes come to 4294967296 and are refused, one
    // element fewer is accepted. A missing element type or a size of zero or less multiplies by 0.
    uint64_t bytes = count;
    const int32_t size = element != nullptr ? SizeOfType(skipRefs(element), at) : 0;
    if (multiplyWithin(bytes, uint64_t(size > 0 ? size : 0), sizeLimit()))
        return true;
    MakeError(errorArrayBoundTooBig, at);
    return false;
}

// An unsigned integer literal of the size type holding a count that fits it.
Node *countLiteral(uint64_t count) {
    // The number goes through its decimal text because integer nodes are built from identifiers.
    // If no tag is found for the size type, the literal keeps the type it was created with.
    Node *literal = CreateIntegerNode(PutIdent(std::to_string(count).c_str()));
    const NodeTag tag = determineIntConstNodeType(size_t_type);
    if (tag != 0)
        Type(literal) = tag;
    return literal;
}

Node *multiply(Node *a, Node *b) { return CreateBinTree(CreateNode(N_MULT), a, b); }

// The chosen constructor of a class new over its initialiser holder.
SmallObject *classConstructor(Node *node, SmallObject *cls, TypeElem *type) {
    // There are three outcomes: a braced initialiser goes through aggregate initialisation, which
    // reports its constructor in the conversion; a class with constructors uses overload
    // resolution over the holder's arguments; a class without them yields null.
    Node *initialiser = initialiserOf(node);
    if (initialiser != nullptr && isAggregateNode(initialiser)) {
        Conv conversion;
        generalAggregateInitialization(type, nullptr, initialiser, false, true, nullptr, true,
                                       &conversion);
        return conversion.function;
    }
    // The constructors of a renamed union are not its own.
    SmallObject *constructors =
        getClassMode(cls) == CM_UNION && getClassRenamed(cls) ? nullptr : FindCtorInClass(cls);
    // Without constructors a parenthesised list has nothing to receive it. CreateCallToNew has run
    // by now, so the placement destroyed here already contains the size argument. Both holders are
    // emptied before typing is abandoned so that neither points into a destroyed tree.
    if (constructors == nullptr) {
        if (initialiser != nullptr && Type(initialiser) == N_LIST) {
            MakeError(errorListForScalar, initialiser, getObIdent(cls));
            DestroyTree(placementOf(node), 1);
            hang(Right(node), nullptr);
            DestroyTree(initialiser, 1);
            hang(initialiserHolder(node), nullptr);
            typingFailure(TP_NONE);
        }
        return nullptr;
    }
    return BestMatching(constructors, initialiserHolder(node), nullptr, false, false, false);
}

} // namespace

// This is the parse-time half: it records the type and operands and leaves function selection to
// the typing overload below. A missing type, or a class that fails the creation check, yields the
// literal 0 in place of a new node, so callers must not assume they get one back.
Node *ProcessNewExpression(NodeTag tag, Node *placement, TypeElem *type, Node *initialiser) {
    if (type == nullptr)
        return CreateIntegerNode(0);
    if (grpCLASS(Btype(type)) && CheckForwardAndAbstract(type, useCreate, initialiser) != 0)
        return CreateIntegerNode(0);
    // The array form is chosen from the type, so an array type also selects array allocation when
    // the caller passed the plain tag.
    if (isArray(Btype(type)))
        tag = tag == N_GLOBAL_NEW ? N_GLOBAL_NEW_ARRAY : N_NEW_ARRAY;
    // For new T() the empty list is dropped and a mark is left on the initialiser holder. Without
    // the mark the node would look the same as new T, and the const check during typing could not
    // tell them apart.
    bool empty = false;
    if (initialiser != nullptr && Type(initialiser) == N_LIST && Right(initialiser) == nullptr) {
        DestroyTree(initialiser, 1);
        initialiser = nullptr;
        empty = true;
    }
    Node *node = CreateBinTree(CreateNode(tag), placement, initialiser);
    Semantic(node) = type;
    if (empty)
        Reserve(initialiserHolder(node)) = reinterpret_cast<void *>(intptr_t(1));
    State(node) = NS_PASS1_DONE;
    return node;
}

// Turns a parenthesised list of one value into that value, so new int(5) is handled as the value
// 5. Two or more values are an error, and an empty list is left alone. The caller's pointer is
// updated as well as the tree, since the list it referred to is destroyed.
void restructureInit(Node *&initialiser, TypeElem *type) {
    if (initialiser == nullptr || Type(initialiser) != N_LIST)
        return;
    Node *first = Right(initialiser);
    if (first != nullptr && Right(first) != nullptr) {
        MakeError(errorListForScalar, initialiser,
                  VerbalizeType(type, false, false, false).c_str());
        typingFailure(TP_NONE);
    }
    Node *element = first != nullptr ? Down(first) : nullptr;
    if (element == nullptr)
        return;
    // The holder has to be read while the list still exists, and the element unhooked from its
    // cell before the list is destroyed, or the element would go with it.
    Node *holder = Up(initialiser);
    Down(first) = nullptr;
    DestroyTree(initialiser, 1);
    initialiser = element;
    if (holder != nullptr)
        hang(holder, element);
}

// Types the node once: a node already in the second state returns its stored type. The order is
// operands, template dependence, arrays, references and const, auto deduction, then the class or
// scalar path. A null result goes with a node marked type-dependent.
TypeElem *ProcessNewExpression(Node *node) {
    if (State(node) == NS_PASS2_DONE)
        return NType(node);
    auto *type = static_cast<TypeElem *>(Semantic(node));
    // The code after each typingFailure call relies on it not returning; here the next line would
    // otherwise work on a null type.
    if (type == nullptr)
        typingFailure(TP_NONE);
    // This must be asked before deduction, which replaces type with the deduced one.
    const bool isAuto = checkAuto(type, nullptr) != nullptr;
    typeOperands(node);
    if (CheckTypeForTemplate(type, false) != 0) {
        TypeDependent(node) = true;
        return nullptr;
    }
    // With dependent operands but a known type the result is still a pointer to that type. The
    // state is not advanced, so a later call types the node again. For auto the type itself hangs
    // on the initialiser, so the node is marked dependent too.
    if (dependent(placementOf(node)) || dependent(initialiserOf(node))) {
        if (isAuto) {
            TypeDependent(node) = true;
            ValueDependent(node) = true;
        }
        NType(node) = addPtr(type);
        return NType(node);
    }
    // Arrays leave here, before the scalar checks, because ArrayNew handles its own dimensions and
    // initialiser.
    if (isArray(Btype(type))) {
        if (!checkConstNotInit(nullptr, type, node))
            typingFailure(TP_NONE);
        return NType(ArrayNew(node, type));
    }
    if (grpREFERENCE(Btype(type))) {
        MakeError(errorNewReference, node);
        typingFailure(TP_NONE);
    }
    // The check applies to new const T but not to new const T(), whose empty parentheses count as
    // an initialiser.
    if (isConst(type) && initialiserOf(node) == nullptr && !emptyParentheses(node) &&
        !checkConstNotInit(nullptr, type, node))
        typingFailure(TP_NONE);
    // For new auto(5) the list is reduced to 5, int is deduced and the result becomes int*. Empty
    // parentheses are refused, since there is nothing to deduce from. Reducing the list first
    // matters because deduction needs the value's type, not the list's.
    if (isAuto) {
        if (initialiserOf(node) == nullptr) {
            MakeError(errorAutoNotDeduced, node);
            typingFailure(TP_NONE);
        }
        Node *initialiser = initialiserOf(node);
        restructureInit(initialiser, type);
        TypeElem *initialiserType = Tree_Type(initialiser, false);
        if (TypeDependent(initialiser)) {
            TypeDependent(node) = true;
            return nullptr;
        }
        type = isAggregateNode(initialiser)
                   ? autoInitListDeduction(type, initialiser)
                   : autoDeduction(type, initialiserType, initialiser, node);
        if (type == nullptr)
            typingFailure(TP_NONE);
    }
    if (grpCLASS(Btype(type)))
        return NType(ClassNew(node, type, placementOf(node)));
    // OrdinaryNew returns early, without advancing the state, when the initialiser is dependent,
    // hence the test before the node can be marked processed.
    Node *typed = OrdinaryNew(node, type, initialiserOf(node), false);
    if (State(typed) == NS_PASS2_DONE)
        TreeProcessed(typed) = processed(placementOf(typed)) && processed(initialiserOf(typed));
    return NType(typed);
}

// A braced initialiser of a scalar: an empty list value-initialises (as an empty pair of
// parentheses does) and a list of one value stands for that value, so that code generation
// stores a value, never the list. Longer lists are left for the classification to refuse.
void unwrapScalarBraces(Node *node, Node *&initialiser) {
    // Braces are peeled one layer per turn: {{5}} becomes {5} and then 5. For {} there is no first
    // cell, so the holder is emptied and gets the mark that empty parentheses leave. The caller's
    // pointer follows each step because the old list is destroyed.
    while (initialiser != nullptr && isAggregateNode(initialiser)) {
        Node *first = Right(initialiser);
        if (first != nullptr && Right(first) != nullptr)
            return;
        Node *element = first != nullptr ? Down(first) : nullptr;
        if (first != nullptr && element == nullptr)
            return;
        if (first != nullptr)
            Down(first) = nullptr;
        DestroyTree(initialiser, 1);
        initialiser = element;
        hang(initialiserHolder(node), element);
        if (element == nullptr)
            Reserve(initialiserHolder(node)) = reinterpret_cast<void *>(intptr_t(1));
    }
}

Node *OrdinaryNew(Node *node, TypeElem *type, Node *initialiser, bool) {
    // Parentheses come off before braces, so ({5}) also ends as 5. The type is taken afterwards,
    // since the node being initialised from may have changed.
    restructureInit(initialiser, type);
    unwrapScalarBraces(node, initialiser);
    TypeElem *initialiserType = initialiser != nullptr ? Tree_Type(initialiser, false) : nullptr;
    if (dependent(initialiser)) {
        TypeDependent(node) = true;
        return node;
    }
    // A type without class scope has no member allocation functions, so the global ones are
    // searched whichever form of new was written.
    SmallObject *allocation = CreateCallToNew(node, FindGlobalNew(false), sizeofNode(type));
    if (initialiser != nullptr) {
        Conv conversion =
            CompareTypes(type, initialiserType, nullptr, initialiser, nullptr, true, false, false);
        // Status 2 reports a mismatch, and status 1 replaces the initialiser with a converted one.
        // With another status it stays as written.
        if (conversion.status == IRI::ConvStatus(2))
            TypeError(errorInitializationMismatch, true, node, type, initialiserType);
        else if (conversion.status == IRI::ConvStatus(1))
            hang(initialiserHolder(node),
                 InsertConversionEx(initialiser, type, &conversion, false, true));
    }
    NType(node) = addPtr(type);
    // Clears the parsed type from the slot, which for a typed node means the constructor.
    Semantic(node) = nullptr;
    Reserve(node) = allocation;
    Reserve(Right(node)) = SelectDeallocator(allocation, FindGlobalDelete(false), true);
    State(node) = NS_PASS2_DONE;
    return node;
}

Node *ClassNew(Node *node, TypeElem *type, Node *) {
    SmallObject *cls = classOf(type);
    // Qualifiers are stripped for this check, so a const class is examined as the class itself.
    if (cls == nullptr || CheckForwardAndAbstract(delQuals(type), useCreate, node) != 0)
        typingFailure(TP_NONE);
    Node *initialiser = initialiserOf(node);
    if (initialiser != nullptr && Type(initialiser) == N_LIST)
        Semantic(initialiser) = nullptr;
    // The ::new form looks past the class's own functions for both allocation and deallocation,
    // which keeps the pair consistent.
    const bool global = Type(node) == N_GLOBAL_NEW;
    SmallObject *allocations = global ? FindGlobalNew(false) : FindClassNew(cls, false);
    SmallObject *deallocations = global ? FindGlobalDelete(false) : FindClassDelete(cls, false);
    // The allocation function must be resolved first, because the deallocation function is matched
    // against its parameters. The constructor comes last, since its error path takes down the
    // argument list built here.
    SmallObject *allocation = CreateCallToNew(node, allocations, sizeofNode(type));
    SmallObject *deallocation = SelectDeallocator(allocation, deallocations, global);
    checkMemberFunction(allocation, node);
    checkMemberFunction(deallocation, node);
    SmallObject *constructor = classConstructor(node, cls, type);
    if (constructor != nullptr && constructor == FindDefaultCtor(cls))
        CheckDefaultCtor(cls, node, 1, false, nullptr);
    // The destructor is recorded in either case, but only a virtual one is passed on for checking
    // here; an array new does so for a non-virtual one as well.
    SmallObject *destructor = FindDtorInClass(cls);
    if (destructor != nullptr && getStorage(destructor) == ST_VIRTUAL)
        CheckDefaultCtor(node, destructor, false);
    NType(node) = addPtr(type);
    Semantic(node) = constructor;
    Semantic(Right(node)) = destructor;
    Reserve(Right(node)) = deallocation;
    Reserve(node) = allocation;
    State(node) = NS_PASS2_DONE;
    TreeProcessed(node) = processed(placementOf(node)) && processed(initialiserOf(node));
    return node;
}

// For new int[n][4], element is int, inner is int[4] and the result is a pointer to int[4]. The
// count covers the innermost elements, n times 4, so that it can be multiplied by the size of one
// int.
Node *ArrayNew(Node *node, TypeElem *type) {
    TypeElem *element = ArrayTermType(Btype(type));
    TypeElem *inner = NextCode(Btype(type), true, true);
    Node *count = nullptr;
    if (constantSize(type)) {
        uint64_t total = 0;
        // The count is first kept within 64 bits and then, multiplied by the element size, within
        // size_t. Checking the bytes alone would accept a count that had already wrapped.
        if (!constantCount(type, total, UINT64_MAX) || !countFits(total, element, node))
            typingFailure(TP_NONE);
        count = countLiteral(total);
    } else {
        Node *dimension = NDE(Btype(type));
        if (dimension == nullptr)
            typingFailure(TP_NONE);
        Tree_Type(dimension, false);
        // Returning without advancing the state lets the node be typed again once the dimension is
        // known.
        if (dependent(dimension)) {
            TypeDependent(node) = true;
            return node;
        }
        // A list holding one value stands for that value.
        if (Type(dimension) == N_LIST) {
            Node *first = Right(dimension);
            if (first != nullptr && Right(first) == nullptr)
                dimension = Down(first);
            else
                dimension = CreateUnTree(CreateNode(N_EMPTY), dimension);
        }
        TypeElem *dimensionType = NType(dimension);
        if (dimensionType == nullptr || !grpINTEGRAL(Btype(skipRefs(dimensionType)))) {
            if (templateErrorChecking)
                MakeError(errorNewDimensionType, dimension);
            typingFailure(TP_NONE);
        }
        // Only the outermost bound may vary: new int[n][4] is accepted and new int[n][m] is
        // reported. An inner type that is not an array passes and contributes a factor of 1.
        const bool innerConstant =
            inner == nullptr || !isArray(Btype(inner)) || constantSize(inner);
        if (!innerConstant)
            MakeError(errorArraySizeNotConstant, dimension);
        uint64_t innerCount = 1;
        if (innerConstant && !constantCount(inner, innerCount, UINT64_MAX)) {
            MakeError(errorArrayBoundTooBig, node);
            typingFailure(TP_NONE);
        }
        int64_t value = 0;
        // A bound outside the constant-size case can still evaluate to a constant, and then gets
        // the same overflow check. With a value of 3 and an inner int[4] the total is 12.
        if (integralConstExpression(dimension, &value, false, nullptr) == ICE_CONSTANT) {
            // Only an unsigned integer type reads a value with the sign bit set as a count.
            TypeElem *plain = skipRefs(dimensionType);
            // The evaluator returns a signed 64-bit value, so an unsigned 18446744073709551615
            // arrives as -1. It is taken as a huge count and left to the size check, whereas a
            // signed -1 is reported as a negative size.
            const bool isUnsigned = grpARITHMBASIC(plain) && !grpSIGNED(Btype(plain));
            if (!isUnsigned && value < 0) {
                if (templateErrorChecking)
                    MakeError(errorNegativeArraySize, dimension, long(value));
                typingFailure(TP_NONE);
            }
            uint64_t total = uint64_t(value);
            if (!multiplyWithin(total, innerCount, UINT64_MAX) || !countFits(total, element, node))
                typingFailure(TP_NONE);
            count = countLiteral(total);
        } else {
            // Here the multiplication is left to run time; an inner count of 1 adds no
            // multiplication.
            count = innerCount != 1 ? multiply(dimension, countLiteral(innerCount)) : dimension;
        }
    }
    Node *size = multiply(count, sizeofNode(element));
    TypeElem *result = addPtr(inner);
    SmallObject *cls = classOf(element);
    const bool global = Type(node) == N_GLOBAL_NEW_ARRAY;
    SmallObject *allocations = nullptr;
    SmallObject *deallocations = nullptr;
    SmallObject *constructor = nullptr;
    SmallObject *destructor = nullptr;
    if (cls != nullptr) {
        if (!global)
            allocations = FindClassNew(cls, true);
        if (CheckForwardAndAbstract(element, useCreate, node) != 0)
            typingFailure(TP_NONE);
        // Array elements are built by the default constructor. A class with other constructors but
        // no default one is an error, while a class with none at all goes on with a null
        // constructor.
        constructor = FindDefaultCtor(cls);
        if (constructor == nullptr && FindCtorInClass(cls) != nullptr)
            MakeError(errorNoArrayDefaultCtor, node, getObIdent(cls));
        deallocations = global ? FindGlobalDelete(true) : FindClassDelete(cls, true);
        if (constructor != nullptr && !isTrivial(constructor))
            makeFunMembInstantiationCtx(constructor, false);
        destructor = FindDtorInClass(cls);
        if (destructor != nullptr) {
            CheckDefaultCtor(node, destructor, false);
            if (!isTrivial(destructor)) {
                checkDeleted(destructor, node);
                CheckAccessRights(destructor, node, nullptr, nullptr);
            }
        }
    }
    // Reached with null for a non-class element, for the ::new form, and when the class search
    // found nothing.
    if (allocations == nullptr)
        allocations = FindGlobalNew(true);
    SmallObject *allocation = CreateCallToNew(node, allocations, size);
    // For non-class elements a deallocation function is looked up only when there is an
    // initialiser. Otherwise the chain stays null and SelectDeallocator returns null.
    if (cls == nullptr && initialiserOf(node) != nullptr)
        deallocations = FindGlobalDelete(true);
    SmallObject *deallocation = SelectDeallocator(allocation, deallocations, global);
    checkMemberFunction(deallocation, node);
    checkMemberFunction(allocation, node);
    if (constructor != nullptr) {
        CheckAccessRights(constructor, node, nullptr, nullptr);
        checkDeleted(constructor, node);
        CheckDefaultCtor(node, constructor, false);
    }
    Reserve(node) = allocation;
    Semantic(node) = constructor;
    NType(node) = result;
    Semantic(Right(node)) = destructor;
    Reserve(Right(node)) = deallocation;
    // The conversion's function is not read, so the constructor recorded above remains the default
    // one.
    if (Node *initialiser = initialiserOf(node)) {
        Conv conversion;
        generalAggregateInitialization(type, nullptr, initialiser, false, true, nullptr, true,
                                       &conversion);
    }
    TreeProcessed(node) = processed(placementOf(node));
    State(node) = NS_PASS2_DONE;
    return node;
}

// Puts the size in front of the placement arguments, hangs the result on the placement holder and
// resolves the allocation function over it. Afterwards placementOf(node) includes the size, so
// this must run once per node: a second call would add a second size.
SmallObject *CreateCallToNew(Node *node, SmallObject *chain, Node *size) {
    SetAttrs(size, node);
    Node *holder = Right(node);
    Node *placement = Down(holder);
    Node *arguments = size;
    if (placement != nullptr && Type(placement) == N_LIST) {
        // For new (a, b) T the list becomes size, a, b. The old first cell has to be saved before
        // the new cell is linked in its place, or the written arguments would be lost.
        Node *cell = CreateNode(N_EMPTY);
        BindNodes(cell, size, 0);
        Node *next = Right(placement);
        BindNodes(placement, cell, 1);
        BindNodes(cell, next, 1);
        Semantic(placement) = nullptr;
        arguments = placement;
    } else if (placement != nullptr) {
        // A lone placement expression has no list yet, so one is built with the size first.
        arguments = AddListNode(AddListNode(CreateInitList(N_LIST), size, false), placement, false);
    }
    for_all(arguments, pass2, false);
    hang(holder, arguments);
    // In this branch chain only decides that a global function is wanted; resolution runs over the
    // set gathered from the scope. The vector is passed by address and so has to outlive the
    // BestMatching call.
    if (getFeature(112) && chain != nullptr && !isMember(chain)) {
        TTTVector<SmallObject *> set;
        FindInOrdinalBlockSet(DisplayScope(0), NameNew, 1, &set);
        std::vector<SmallObject *> candidates(set.begin(), set.end());
        return BestMatching(CreateDataRefNode(nullptr, &candidates), holder, nullptr, false, false,
                            false);
    }
    return BestMatching(chain, holder, nullptr, false, false, false);
}

SmallObject *SelectDeallocator(SmallObject *allocation, SmallObject *chain, bool) {
    // Without an allocation function there is nothing to match, so the chain comes back
    // unfiltered.
    if (allocation == nullptr || chain == nullptr)
        return chain;
    TypeElem *allocationType = getType(PassAccmods(allocation));
    const int parameters = getNumPars(Btype(allocationType));
    const bool ellipsis = getEllipsis(Btype(allocationType));
    // An allocation function taking just the size pairs with the first usual deallocation function
    // in the chain. Members are recognised by their own flag, globals by having exactly one
    // parameter and no ellipsis. If none qualifies the result is null.
    if (parameters == 1 && !ellipsis) {
        const bool members = isMember(chain);
        for (SmallObject *f = chain; f != nullptr; f = getOverload(f)) {
            SmallObject *function = PassAccmods(f);
            if (members ? getFunMembDealloc(function)
                        : getNumPars(Btype(getType(function))) == 1 &&
                              !getEllipsis(Btype(getType(function))))
                return function;
        }
        return nullptr;
    }
    // A placement form: the deallocation function whose further parameters are the same.
    std::vector<Btype> types{Btype(addPtr(getFundamentalType(TP_VOID)))};
    // Index 0 is the size, which the deallocation side replaces with void*, so copying starts at
    // 1. An allocation function taking (size_t, int, char) looks for void(void*, int, char), with
    // the same ellipsis and linkage.
    for (int i = 1; i < parameters; ++i)
        types.push_back(Btype(getParamType(Btype(allocationType), i)));
    TypeElem *wanted =
        addFunType(int(types.size()), getFundamentalType(TP_VOID), types.data(), nullptr, ellipsis,
                   false, false, getFunLink(Btype(allocationType)),
                   getFunModf(Btype(allocationType)), RQ_NONE, nullptr);
    return FindFunctionOfType(wanted, CreateDataRefNode(chain), false).function;
}

} // namespace QOR::FEC
