// Class operands of built-in operators. When no operator function takes a class operand, the
// operand may still reach a built-in operator through one of its class's conversion functions:
// every pair of candidate types (a conversion function's target, or the operand's own type) is
// tried against the operator's rules, and a single accepted pair converts the operands.

#include "compiler/kvfront/overload/ClassConversions.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/overload/OperatorFunctions.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>

namespace kvfront {

namespace {

// The buffer doubles from here when it fills: 10, 20, 40 places.
constexpr int32_t FirstCapacity = 10;

// The list moves to a buffer of twice the capacity.
void growList(Object **list, int32_t count, int32_t *capacity) {
    int32_t larger = *capacity * 2;
    auto *bigger = static_cast<Object *>(MemAlloc(sizeof(Object) * larger));
    if (count > 0)
        std::memcpy(bigger, *list, sizeof(Object) * count);
    // The pool is told the size of the block it gets back, so the old capacity must still stand in
    // *capacity here; it is overwritten only after this.
    if (*list != nullptr)
        MemFree(*list, sizeof(Object) * *capacity);
    *list = bigger;
    *capacity = larger;
}

// The array ends at its first null entry. A null array, which a class without layout gives, adds
// nothing.
void addAll(Object **list, int32_t *count, int32_t *capacity, const Object *from) {
    for (const Object *f = from; f != nullptr && *f != nullptr; ++f)
        AddConversionFunction(list, count, capacity, *f);
}

// Asking each base for its own list brings in the functions of that base's bases too, and leaves
// that list kept in the base's layout.
void addBases(Object **list, int32_t *count, int32_t *capacity, const BaseListNode *bases) {
    for (const BaseListNode *b = bases; b != nullptr; b = b->next)
        addAll(list, count, capacity, ConversionFunctions(b->base));
}

// The operand pairs a built-in operator accepts, read from the candidates' converted types.
struct Pair {
    TypeChain given; // the left candidate as given, for whether it may be assigned to
    TypeChain left;
    TypeChain right;
    // The null flags describe the operand as written, not the candidate, so they are the same for
    // all pairs tried for one node.
    bool leftNull;
    bool rightNull;
};

// Member pointers are kept out because their chain is laid out differently: the pointed type of a
// plain pointer starts at t + 1, while a member pointer has its class at t[1] and the member's
// type from t + 2.
bool isPointer(TypeChain t) {
    return t != nullptr && IsPointerCode(t[0]) && !IsMemberPointerCode(t[0]);
}
bool isMemberPointer(TypeChain t) { return t != nullptr && IsMemberPointerCode(t[0]); }
bool isArithmetic(TypeChain t) {
    return t != nullptr && (IsIntegralCode(t[0]) || IsFloatingCode(t[0]));
}
bool isIntegral(TypeChain t) { return t != nullptr && IsIntegralOrEnumCode(t[0]); }
bool toCompleteObject(TypeChain t) { return isPointer(t) && IsCompleteObjectType(t + 1); }
bool toFunction(TypeChain t) { return isPointer(t) && BareType(t + 1)[0] == tpFunction; }
// Null when the type is no pointer or does not point to a class; sameBlock then answers false, so
// callers need no check of their own.
Object pointedClass(TypeChain t) {
    return isPointer(t) && IsClassCode(BareType(t + 1)[0]) ? ClassOfType(BareType(t + 1)) : nullptr;
}
// Classes are compared by their blocks, not by the objects that name them. A class with no block
// matches nothing, not even itself.
bool sameBlock(Object a, Object b) {
    return a != nullptr && b != nullptr && getBlock(a) != nullptr && getBlock(a) == getBlock(b);
}

// Whether the type, looking through a reference, is const.
bool constBehindReference(TypeChain type, bool *reference) {
    TypeChain t = type;
    *reference = IsReferenceCode(SkipCV(&t));
    if (*reference)
        ++t;
    for (; t != nullptr && IsCVCode(t[0]); ++t)
        if (t[0] == tpConst)
            return true;
    return false;
}
bool modifiable(const Pair &p) {
    bool reference = false;
    return !constBehindReference(p.given, &reference);
}
bool assignable(const Pair &p) {
    bool reference = false;
    bool isConst = constBehindReference(p.given, &reference);
    return !isConst || reference;
}

bool incrementable(const Pair &p) {
    return modifiable(p) && (isArithmetic(p.left) || toCompleteObject(p.left));
}
// A pointer to a function is let through by its own test, since toCompleteObject refuses
// functions. A pointer to a class that is only declared fails both tests.
bool dereferenceable(const Pair &p) { return toFunction(p.left) || toCompleteObject(p.left); }
bool bothArithmetic(const Pair &p) { return isArithmetic(p.left) && isArithmetic(p.right); }
bool pointerOrArithmetic(const Pair &p) { return isPointer(p.left) || isArithmetic(p.left); }
bool leftArithmetic(const Pair &p) { return isArithmetic(p.left); }
bool leftIntegral(const Pair &p) { return isIntegral(p.left); }
// The class the left operand points to must be the very class named by the member pointer; bases
// are not searched.
bool memberOfPointedClass(const Pair &p) {
    return isMemberPointer(p.right) &&
           sameBlock(pointedClass(p.left), reinterpret_cast<Object>(p.right[1]));
}
// The null flag of one side counts only when the other side is some kind of pointer, in either
// order.
bool pointerAndNull(const Pair &p) {
    return ((isPointer(p.left) || isMemberPointer(p.left)) && p.rightNull) ||
           ((isPointer(p.right) || isMemberPointer(p.right)) && p.leftNull);
}
bool pointerLeftIntegral(const Pair &p) { return toCompleteObject(p.left) && isIntegral(p.right); }
// Takes the pointer on either side, as in p + 1 and 1 + p, while pointerLeftIntegral takes only
// the first form.
bool pointerAndIntegral(const Pair &p) {
    return pointerLeftIntegral(p) || (toCompleteObject(p.right) && isIntegral(p.left));
}
bool samePointers(const Pair &p) {
    return isPointer(p.left) && isPointer(p.right) &&
           SameType(BareType(p.left + 1), BareType(p.right + 1)) != 0;
}
bool sameMemberPointers(const Pair &p) {
    return isMemberPointer(p.left) && isMemberPointer(p.right) &&
           sameBlock(reinterpret_cast<Object>(p.left[1]), reinterpret_cast<Object>(p.right[1])) &&
           SameType(p.left + 2, p.right + 2) != 0;
}
bool bothIntegral(const Pair &p) { return isIntegral(p.left) && isIntegral(p.right); }
bool assignArithmetic(const Pair &p) { return bothArithmetic(p) && assignable(p); }
bool assignPointerStep(const Pair &p) {
    return isPointer(p.left) && isIntegral(p.right) && assignable(p);
}
bool assignIntegral(const Pair &p) { return bothIntegral(p) && assignable(p); }
bool always(const Pair &) { return true; }
bool deletable(const Pair &p) { return isPointer(p.left); }
bool isBool(TypeChain t) { return t != nullptr && t[0] == tpBool; }
// An operator with one operand has no right type, and then the left one decides alone.
bool booleans(const Pair &p) { return isBool(p.left) && (p.right == nullptr || isBool(p.right)); }
bool assignPointers(const Pair &p) {
    return isPointer(p.left) && isPointer(p.right) && assignable(p);
}

enum PairForm { Unary, Binary, Either };
// One rule serves up to ten node kinds. Places not filled in are zero and ruleFits compares them
// too, so 0 cannot be used as the kind of an operator here.
struct PairRule {
    PairForm form;
    bool (*accepts)(const Pair &);
    int32_t kinds[10];
};
// Several rules may list the same kind; one that accepts is enough. The tests have no side
// effects, so the order of the rules does not change the answer.
constexpr PairRule pairRules[] = {
#define BUILTIN_PAIR(form, test, ...) {form, test, {__VA_ARGS__}},
#include "compiler/kvfront/overload/BuiltinPairs.def"
#undef BUILTIN_PAIR
};

// A rule of the form Either passes the first check with one operand or two.
bool ruleFits(const PairRule &rule, int32_t kind, bool binary) {
    if ((rule.form == Unary && binary) || (rule.form == Binary && !binary))
        return false;
    for (int32_t k : rule.kinds)
        if (k == kind)
            return true;
    return false;
}

// The candidates of one operand: its class's conversion functions, or the operand itself.
struct Candidates {
    // Borrowed from the class layout, as own is from the caller: nothing here is freed by the
    // users of Candidates.
    Object *functions;
    TypeChain own;
    bool any() const { return functions != nullptr && functions[0] != nullptr; }
};
Candidates candidatesOf(TypeChain type) {
    if (type == nullptr)
        return {nullptr, nullptr};
    // The converted copy serves only to find a class behind references, const and volatile. The
    // type kept as own is the unconverted one, because the assignment rules need to see its
    // qualifiers.
    TypeChain converted = ConvertedOperandType(type);
    Object cls = IsClassCode(converted[0]) ? ClassOfType(converted) : nullptr;
    FreeType(converted);
    return {cls != nullptr ? ConversionFunctions(cls) : nullptr, type};
}

// The candidate types in order: each conversion function's target, or the operand's own type.
int32_t candidateCount(const Candidates &c) {
    int32_t n = 0;
    // An absent right operand counts as one candidate too, so the inner loop over pairs still runs
    // once for an operator with one operand.
    if (!c.any())
        return 1;
    while (c.functions[n] != nullptr)
        ++n;
    return n;
}
Object candidateFunction(const Candidates &c, int32_t i) {
    return c.any() ? c.functions[i] : nullptr;
}
// The chain belongs to the function or to the caller; whoever keeps it must copy it first.
TypeChain candidateType(const Candidates &c, int32_t i) {
    return c.any() ? getType(c.functions[i]) : c.own;
}

// Two of the competing functions: the two left ones when both exist, else a left and a right
// one, else the two right ones. Two pairs that share a function would name it twice: another
// function of the two pairs takes the second place.
void reportAmbiguity(Node *node, Object lastLeft, Object lastRight, Object earlierLeft,
                     Object earlierRight) {
    Object a = earlierRight, b = lastRight;
    if (earlierLeft != nullptr && lastLeft != nullptr) {
        a = earlierLeft;
        b = lastLeft;
    } else if ((earlierLeft != nullptr || lastLeft != nullptr) &&
               (earlierRight != nullptr || lastRight != nullptr)) {
        a = earlierLeft != nullptr ? earlierLeft : lastLeft;
        b = lastRight != nullptr ? lastRight : earlierRight;
    }
    // With left function A and right functions C and D, the accepted pairs (A, C) and (A, D) give
    // a = b = A. The loop passes over A, puts D into b and then leaves it, so A and D are
    // reported.
    for (Object other : {earlierLeft, lastLeft, lastRight, earlierRight})
        if (b == a && other != nullptr && other != a)
            b = other;
    ObjectPairError(191, node, ResolveAlias(a), ResolveAlias(b));
}

// The logical operators take bool operands; when no pair of bool candidates is found, any
// operand that converts to bool serves.
using PairTest = bool (*)(int32_t, TypeChain, TypeChain, bool, bool);
bool isLogical(int32_t kind) { return kind == 8 || kind == 22 || kind == 23; }
bool testable(TypeChain type) {
    TypeChain t = ConvertedOperandType(type);
    bool scalar = isArithmetic(t) || isPointer(t) || isMemberPointer(t);
    FreeType(t);
    return scalar;
}
// The kind and the null flags are ignored; they are taken only so that the signature matches
// BuiltinAcceptsTypes and tryPairs can run either test.
bool testablePair(int32_t, TypeChain left, TypeChain right, bool, bool) {
    return testable(left) && (right == nullptr || testable(right));
}

} // namespace

// The list must have a free place on entry, as the function is stored before the capacity is
// checked.
int32_t AddConversionFunction(Object **list, int32_t *count, int32_t *capacity, Object function) {
    for (int32_t i = 0; i < *count; ++i)
        if (SameType(getType((*list)[i]), getType(function)) != 0)
            return 0;
    (*list)[(*count)++] = function;
    // Growing as soon as the list is full restores that free place: the tenth function in a list
    // of 10 moves it to 20. The terminating null always finds room as well.
    if (*count == *capacity)
        growList(list, *count, capacity);
    return 1;
}

Object *ConversionFunctions(Object cls) {
    ClassLayout *layout = getBlock(cls) != nullptr ? LayoutOfClass(cls) : nullptr;
    if (layout == nullptr)
        return nullptr;
    // Once made, the list is reused as it is, so a conversion function declared after the first
    // call is not in it. Ask only when the class's members are complete.
    if (layout->conversions != nullptr)
        return static_cast<Object *>(layout->conversions);
    int32_t count = 0, capacity = FirstCapacity;
    auto *list = static_cast<Object *>(MemAlloc(sizeof(Object) * capacity));
    // A function reached through more than one base is listed once, because its type is already
    // there the second time.
    addBases(&list, &count, &capacity, layout->virtualBases);
    addBases(&list, &count, &capacity, layout->directBases);
    Block block = getBlock(cls);
    // Each lookup continues after the object found before, starting from null. Objects of another
    // kind under the same name are passed over.
    for (Object f = LookupInBlock(block, nullptr, ConversionName(), 0); f != nullptr;
         f = LookupInBlock(block, f, ConversionName(), 0))
        if (objKind(f) == 8)
            AddConversionFunction(&list, &count, &capacity, f);
    if (count + 1 == capacity)
        growList(&list, count, &capacity);
    // A class with no conversion functions gets a list holding just this null, not a null list,
    // which is why Candidates::any tests both.
    list[count] = nullptr;
    layout->conversions = list;
    return list;
}

TypeChain ConvertedOperandType(TypeChain type) {
    TypeChain t = type;
    // For a reference to const short, nothing is skipped here, the loop steps over the reference
    // and then the const, and short gives int.
    SkipCV(&t);
    while (t != nullptr && IsReferenceCode(t[0])) {
        ++t;
        SkipCV(&t);
    }
    if (t == nullptr)
        return nullptr;
    if (IsCharCode(t[0]) || IsShortCode(t[0]))
        return SimpleType(tpInt);
    // The enum's object follows the code in the chain; the low four bits of its cell 11 are the
    // code of the underlying type.
    if (t[0] == tpEnum)
        return SimpleType(cellInt(reinterpret_cast<Object>(t[1]), 11) & 15);
    if (t[0] == tpArray)
        return MakePointerTo(tpArrayElem(t));
    // Copied even when nothing changes, so that callers can free the result whichever way it was
    // made.
    return DupType(t);
}

bool IsCompleteObjectType(TypeChain type) {
    TypeChain t = BareType(type);
    // A missing type counts as complete.
    if (t == nullptr)
        return true;
    if (IsClassCode(t[0]))
        return !IsIncompleteClass(t);
    return t[0] != tpFunction;
}

bool BuiltinAcceptsTypes(int32_t kind, TypeChain left, TypeChain right, bool leftNull,
                         bool rightNull) {
    // The left type is kept in its given form too, since the conversion drops the reference and
    // the qualifiers that tell whether it may be assigned to.
    Pair pair{left, ConvertedOperandType(left),
              right != nullptr ? ConvertedOperandType(right) : nullptr, leftNull, rightNull};
    // After a rule accepts, the rest are skipped rather than returning at once, so both converted
    // chains are freed below.
    bool accepted = false;
    for (const PairRule &rule : pairRules)
        if (!accepted && ruleFits(rule, kind, right != nullptr))
            accepted = rule.accepts(pair);
    FreeType(pair.left);
    FreeType(pair.right);
    return accepted;
}

// Both choices must be set by the caller before the call: they are read when the first pair is
// accepted, and left untouched when nothing applies.
int32_t ChooseClassConversions(TypeChain left, TypeChain right, Node *node, Object *leftChoice,
                               Object *rightChoice, bool leftNull, bool rightNull) {
    Candidates l = candidatesOf(left), r = candidatesOf(right);
    if (!l.any() && !r.any())
        return NothingApplies;
    int32_t accepted = 0;
    Object earlierLeft = nullptr, earlierRight = nullptr;
    int32_t leftCount = candidateCount(l), rightCount = candidateCount(r);
    // Every left candidate is tried with every right one: 2 functions on the left and 3 on the
    // right make 6 pairs. The search goes on after a match, because a second one makes the choice
    // ambiguous.
    auto tryPairs = [&](PairTest accepts) {
        for (int32_t i = 0; i < leftCount; ++i)
            for (int32_t j = 0; j < rightCount; ++j) {
                TypeChain rightType = right != nullptr ? candidateType(r, j) : nullptr;
                if (!accepts(node->kind, candidateType(l, i), rightType, leftNull, rightNull))
                    continue;
                // The previous pair moves aside before the new one is stored, so an ambiguity is
                // reported from the last two accepted pairs. Suppose the left class converts to
                // int and to char * and the right operand is an int: if the operator takes both
                // pairs, int is the earlier choice and char * the last.
                earlierLeft = *leftChoice;
                earlierRight = *rightChoice;
                *leftChoice = candidateFunction(l, i);
                *rightChoice = candidateFunction(r, j);
                ++accepted;
            }
    };
    tryPairs(BuiltinAcceptsTypes);
    // The looser test runs only when the first pass accepted nothing, so its pairs never compete
    // with pairs of the exact rules.
    if (accepted == 0 && isLogical(node->kind))
        tryPairs(testablePair);
    if (accepted == 0)
        return NothingApplies;
    if (accepted == 1)
        return UniqueChoice;
    reportAmbiguity(node, *leftChoice, *rightChoice, earlierLeft, earlierRight);
    return AmbiguousChoice;
}

// Changes both the tree and the caller's type variables; 1 tells that at least one operand was
// converted, 0 that both are as before.
int32_t ApplyClassConversions(Node *node, TypeChain *left, TypeChain *right) {
    // The left operand of an assignment is not converted, and without it the right operand
    // converts as the assignment converts it.
    if (node->kind == 44)
        return 0;
    // A null *right marks an operator with one operand, whose second operand is then never asked
    // for.
    Node *operands[2] = {Operand(node, 1), *right != nullptr ? Operand(node, 2) : nullptr};
    TypeChain *types[2] = {left, right};
    bool nulls[2] = {IsNullPointerConstant(operands[0]),
                     *right != nullptr && IsNullPointerConstant(operands[1])};
    Object chosen[2] = {nullptr, nullptr};
    int32_t choice =
        ChooseClassConversions(*left, *right, node, &chosen[0], &chosen[1], nulls[0], nulls[1]);
    // An ambiguous choice is not turned back here: its error has been reported, and the operands
    // are converted by the last pair so that typing can go on.
    if (choice == NothingApplies || (chosen[0] == nullptr && chosen[1] == nullptr))
        return 0;
    for (int i = 0; i < 2; ++i) {
        // No function was chosen for this operand, so it stays as it is.
        if (chosen[i] == nullptr)
            continue;
        // The conversion needs the operand's old type, so it runs before the variable is
        // overwritten. The tree and the variable each get a copy, as the original chain belongs to
        // the function.
        ApplyCheckedConversion(operands[i], DupType(getType(chosen[i])), *types[i]);
        *types[i] = DupType(getType(chosen[i]));
    }
    return 1;
}

TypeChain ConvertByUserConversion(TypeChain source, Node *conversion) {
    auto target = static_cast<TypeChain>(conversion->object);
    TypeChain bare = ReferredType(target);
    // The node carries the type without its reference while the operator functions are searched,
    // matching the type passed as the left operand.
    conversion->object = bare;
    TypeChain result = OverloadOperator(62, bare, source, conversion);
    // If the node still has its kind, its object is put back to the full target, reference
    // included. If the search turned it into another node, its object belongs to that new form and
    // must not be overwritten.
    if (conversion->kind == 62)
        conversion->object = target;
    return result;
}

} // namespace kvfront
