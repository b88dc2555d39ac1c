// Type elements and comparison: the parts of chains and function objects, type identity,
// qualification conversions and the ranks of implicit and explicit conversions.
//
// Chains are walked element by element with the tp-code table; codes that have no rule of their
// own are compared word for word over the element, which always ends.

#include "compiler/kvfront/tables/TypeCompare.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

#include <cstdint>
#include <cstring>

namespace kvfront {

// Takes types and function objects apart, decides whether two types are the same, and ranks
// conversions. Ranks are 1 for the same type, 2 for a possible conversion and 3 for none, while
// the function comparisons answer 1 or 6. CompareTypeChains is the centre: it hands references to
// ReferenceBindingRank and classes to UserConversion, and both rank parts of the problem through
// it again. The conversion function or constructor that was chosen is not returned but left in
// shared state, to be read with UserConversionFound before another comparison replaces it.
int32_t RankingInProgress = 0;

namespace {

// Holds the outcome of the latest search and stays until another search or ClearUserConversion
// changes it, so a caller that wants just its own result clears it first.
Object userConversion = nullptr;
// Set while UserConversion runs. A nested call returns at once, which ends the recursion through
// CompareTypeChains and keeps an implicit conversion to one user-defined step.
bool conversionGuard = false;
Object currentFunction = nullptr;
Object lastCompared = nullptr;

// The search over conversion functions.
struct ConversionSearch {
    TypeChain target = nullptr;
    int flag = 0;
    // Starts at 3, no conversion, so that the first function with rank 1 or 2 is taken.
    int bestRank = 3;
    Object best = nullptr;
    Object bestClass = nullptr;
    // An earlier function of the same rank as best; when it is set, the choice is ambiguous.
    Object tie = nullptr;
};
// One search at a time uses this object; UserConversion resets it before each search, and
// conversionGuard keeps a nested one out.
ConversionSearch search;

Object chainObject(TypeChain chain) { return reinterpret_cast<Object>(chain[1]); }

// Qualifiers are held as a set, so const volatile equals volatile const, and a repeated qualifier
// changes nothing.
struct CV {
    bool isConst = false;
    bool isVolatile = false;
    bool operator==(const CV &) const = default;
};

// Callers rely on both effects: the qualifiers come back, and the pointer is left on the first
// code behind them.
CV readCV(TypeChain *chain) {
    CV cv;
    while (*chain != nullptr && IsCVCode(**chain)) {
        (**chain == tpConst ? cv.isConst : cv.isVolatile) = true;
        ++*chain;
    }
    return cv;
}

// The result points into the given chain, so it is neither freed nor kept longer than that chain.
TypeChain stripCV(TypeChain chain) {
    readCV(&chain);
    return chain;
}

// Drops qualifiers on both sides of the reference: {26, 15, 6} gives {6}.
TypeChain stripReference(TypeChain chain) {
    chain = stripCV(chain);
    if (chain != nullptr && IsReferenceCode(chain[0]))
        chain = stripCV(chain + 1);
    return chain;
}

// Two class records also count as one class when they share the same member block; two null blocks
// prove nothing.
bool sameClass(Object a, Object b) {
    return a == b ||
           (a != nullptr && b != nullptr && getBlock(a) != nullptr && getBlock(a) == getBlock(b));
}

// True means the chain is no array, and the error has then been reported.
bool arrayError(TypeChain chain, const char *expected) {
    if (chain != nullptr && IsArrayCode(chain[0]))
        return false;
    UnexpectedTpCode(expected);
    return true;
}

bool isStringLiteral(Node *expression) {
    return expression != nullptr && (expression->kind == 43 || expression->kind == 97);
}

} // namespace

Object FunctionParam(Object function, int32_t n) {
    Block block = getBlock(function);
    if (block == nullptr) {
        InternalErrorIn(nullptr, "empty block", "FunctionParam");
        return nullptr;
    }
    // Parameters count from 1 and are the first objects of the function's block, which GiveObject
    // counts from 0. In a non-static member function, number 1 is the object parameter.
    if (n < 1 || n > getNumPars(function)) {
        InternalErrorIn(nullptr, "incorrect parameter number", "FunctionParam");
        return nullptr;
    }
    return GiveObject(n - 1, block);
}

TypeChain FunctionParamType(Object function, int32_t n) {
    if (n < 1 || n > getNumPars(function)) {
        InternalErrorIn(nullptr, "incorrect parameter number", "FunctionParamType");
        return nullptr;
    }
    Object parameter = FunctionParam(function, n);
    return parameter != nullptr ? getType(parameter) : nullptr;
}

Object FriendOfFunction(Object function, int32_t n) {
    Block block = getBlock(function);
    if (block == nullptr) {
        InternalErrorIn(nullptr, "empty block", "FriendOfFunction");
        return nullptr;
    }
    // Friends lie behind the parameters in the same block: with two parameters, friend 1 is object
    // 2.
    return GiveObject(getNumPars(function) + n - 1, block);
}

Object CurrentThisParam() {
    Object function = FindFunctionScope();
    // Kind 8 is a conversion function and storage 3 a static member function, which has no object
    // parameter.
    if (function == nullptr || (objKind(function) != 7 && objKind(function) != 8) ||
        getStorage(function) == 3)
        return nullptr;
    return GiveObject(0, getBlock(function));
}

TypeChain tpArrayElem(TypeChain chain) {
    if (arrayError(chain, "tpArray"))
        return nullptr;
    return chain + 2;
}

TypeChain tpArrayBase(TypeChain chain) {
    if (arrayError(chain, "tpArray"))
        return nullptr;
    // Stops at the first code that is no array, so {39, 3, 39, 4, 6} gives {6}. The result points
    // into the given chain.
    while (IsArrayCode(chain[0]))
        chain += 2;
    return chain;
}

int32_t ArrayDimensions(TypeChain chain) {
    if (arrayError(chain, "tpArray"))
        return 0;
    int32_t n = 0;
    for (; IsArrayCode(chain[0]); chain += 2)
        ++n;
    return n;
}

int32_t ArrayDimension(TypeChain chain, int32_t n) {
    if (arrayError(chain, "tpArray/tpArrayNew"))
        return 0;
    // Dimension 1 is the outermost: for {39, 3, 39, 4, 6}, n = 2 gives 4.
    for (int32_t i = 1; IsArrayCode(chain[0]); ++i, chain += 2) {
        if (i != n)
            continue;
        if (chain[0] == tpArrayNew) {
            InternalErrorIn(nullptr, "dynamic array!", "ArrayDimension");
            return 1;
        }
        return static_cast<int32_t>(chain[1]);
    }
    InternalErrorIn(nullptr, "incorrect array dimension", "ArrayDimension");
    return 0;
}

// Multiplies all dimensions, so {39, 3, 39, 4, 6} gives 12. A type that is no array counts as one
// element, and an unknown bound makes the count 0.
int32_t HowManyElements(TypeChain chain) {
    int32_t count = 1;
    for (; chain != nullptr && IsArrayCode(chain[0]); chain += 2) {
        if (chain[0] == tpArrayNew || chain[0] == tpArrayTmpl) {
            InternalErrorIn(nullptr,
                            chain[0] == tpArrayNew ? "dynamic array!" : "non-defined array!",
                            "HowManyElements");
            return 1;
        }
        // Since count never exceeds 32 bits at this point, the 64-bit product cannot overflow
        // before it is tested.
        int64_t product = int64_t{count} * static_cast<int32_t>(chain[1]);
        if (product > INT32_MAX) {
            // More elements than 32 bits count: refused, and counted as one.
            Error(41, nullptr);
            return 1;
        }
        count = static_cast<int32_t>(product);
    }
    return count;
}

int32_t SetArrayDimension(TypeChain chain, int32_t n, int32_t count) {
    int32_t dimensions = ArrayDimensions(chain);
    if (n < 1 || n > dimensions) {
        InternalErrorIn(nullptr, "incorrect array dimension", "SetArrayDimension");
        return dimensions;
    }
    // Changes the chain in place, so whoever holds the same chain sees the new count. Each
    // dimension takes two words: dimension 2 has its count in word 3.
    chain[2 * (n - 1) + 1] = count;
    return dimensions;
}

// These tests drop qualifiers but do not look through a reference, unlike most groups of
// TypeGroup.
bool IsArrayTypeArg(TypeChain chain) { return chain != nullptr && stripCV(chain)[0] == tpArray; }
bool IsClassTypeArg(TypeChain chain) { return chain != nullptr && IsClassCode(stripCV(chain)[0]); }
bool IsBoolTypeArg(TypeChain chain) { return chain != nullptr && stripCV(chain)[0] == tpBool; }
bool IsCodeArg22(TypeChain chain) {
    return chain != nullptr && stripCV(chain)[0] == tpMemberPointer;
}

bool TypeGroup(int group, TypeChain chain) {
    if (group < 1 || group > 16) {
        InternalErrorIn(nullptr, "illegal group in 'class' function", "TypeGroup");
        return false;
    }
    if (chain == nullptr)
        return false;
    if (group == 4 || group == 16) {
        TypeChain c = chain;
        CV cv = readCV(&c);
        if (IsReferenceCode(c[0])) {
            ++c;
            // Behind a reference, the qualifiers of the referred type replace those read before.
            // For group 4, {26, 15, 6} is const and so is {15, 18, 6}, but {18, 15, 6} is not, as
            // there just the pointee is const.
            cv = readCV(&c);
        }
        return group == 4 ? cv.isConst : cv.isVolatile;
    }
    TypeChain c = stripCV(chain);
    // Has to be asked before the next step takes the reference away.
    if (group == 5)
        return IsReferenceCode(c[0]);
    if (IsReferenceCode(c[0]))
        c = stripCV(c + 1);
    TpWord code = c[0];
    switch (group) {
    case 1:
        return IsPointerCode(code) || code == tpArray;
    case 2:
        return IsArithOrEnumCode(code);
    case 3:
        return IsIntegralCode(code);
    case 6:
        return code == tpFunction;
    case 7:
        return code == tpLDouble;
    case 8:
        return code == tpDouble;
    case 9:
        return code == tpFloat;
    case 10:
        return code == tpULong;
    case 11:
    case 13:
        return code == tpUInt;
    case 12:
        return code == tpLong;
    case 14:
        return code == tpVoid;
    default:
        return code == tpEnum; // 15
    }
}

// Walks both chains in step and answers 1 or 0. Qualifiers count at each level, the outermost
// included, so callers for whom those do not matter strip them first.
int SameType(TypeChain a, TypeChain b) {
    if (a == b)
        return 1;
    if (a == nullptr || b == nullptr)
        return 0;
    for (;;) {
        if (!(readCV(&a) == readCV(&b)))
            return 0;
        TpWord code = a[0];
        if (code == tpVoid)
            return b[0] == tpVoid;
        if (IsBasicCode(code))
            return b[0] == code;
        switch (code) {
        case tpPointer:
            // A pointer equals an array of unknown bound with the same element type: {18, 6}
            // matches {39, 0, 6}. The array case below holds the same rule with the sides swapped.
            if (b[0] == tpArray && b[1] == 0) {
                a += 1;
                b += 2;
                continue;
            }
            if (b[0] != code)
                return 0;
            ++a, ++b;
            continue;
        case tpMemberPointer:
            if (b[0] != code || !sameClass(chainObject(a), chainObject(b)))
                return 0;
            a += 2, b += 2;
            continue;
        case tpReference:
            if (b[0] != code)
                return 0;
            ++a, ++b;
            continue;
        case tpFunction:
            // The comparison with 1 is needed because SameFunctionType answers 6, not 0, for
            // different types.
            return b[0] == tpFunction && SameFunctionType(chainObject(a), chainObject(b)) == 1;
        case tpArray:
            if (b[0] == tpPointer && a[1] == 0) {
                a += 2;
                b += 1;
                continue;
            }
            if (b[0] != tpArray || b[1] != a[1])
                return 0;
            a += 2, b += 2;
            continue;
        case tpEnum:
            return b[0] == tpEnum && b[1] == a[1];
        case tpClass:
        case tpStruct:
        case tpUnion:
            // Class, struct and union keys are interchangeable here; the class itself decides.
            return IsClassCode(b[0]) && sameClass(chainObject(a), chainObject(b));
        case tpTypeParam:
            // Any two type parameters match here, whereas CompareTypeChains also looks at their
            // names.
            return b[0] == tpTypeParam;
        default: {
            // No rule of its own: the element word for word, then on when it does not end.
            if (code == 0 || code == tpTemplateId)
                return TypeChainWords(a) == TypeChainWords(b) &&
                       std::memcmp(a, b, TypeChainSize(a)) == 0;
            const TpCodeRow &row = TpRow(code);
            int32_t words = 1 + (row.extraWords > 0 ? row.extraWords : 0);
            if (std::memcmp(a, b, words * sizeof(TpWord)) != 0)
                return 0;
            if (row.endFlag != 0)
                return 1;
            a += words, b += words;
            continue;
        }
        }
    }
}

// Answers 1 or 6, so the result must be compared with 1 and not used as a truth value. Slot 1 is
// included, which for a member function is the object parameter.
int SameParameterTypes(Object f, Object g) {
    int32_t n = getNumPars(f);
    if (n != getNumPars(g) || getEllipsis(f) != getEllipsis(g))
        return 6;
    // Outermost qualifiers of a parameter do not make a different function type: f(const int)
    // equals f(int).
    for (int32_t i = 1; i <= n; ++i)
        if (!SameType(stripCV(FunctionParamType(f, i)), stripCV(FunctionParamType(g, i))))
            return 6;
    return 1;
}

namespace {

// The slot of a member function's first declared parameter: 2 behind the object parameter, 1
// for a static member function and for operator new and operator delete, which have none.
int32_t firstDeclaredSlot(Object f) {
    const char *name = getName(f);
    // The length test makes characters 8 and 9 readable; character 8 is the blank behind the eight
    // letters of "operator".
    bool newOrDelete = name != nullptr && std::strlen(name) > 9 && name[8] == ' ' &&
                       (name[9] == 'n' || name[9] == 'd');
    return getStorage(f) == 3 || newOrDelete ? 1 : 2;
}

} // namespace

// Each function's declared parameters, so that a static member function compares with the
// definition outside its class, which has an object parameter until it is matched.
int SameParametersSkipThis(Object f, Object g) {
    int32_t i = firstDeclaredSlot(f), j = firstDeclaredSlot(g);
    int32_t n = getNumPars(f);
    // The two counts are compared from each first declared slot. A static function with two
    // parameters (2 - 1) matches one with an object parameter and two more (3 - 2), and the loop
    // then pairs slots 1 and 2 with 2 and 3.
    if (n - i != getNumPars(g) - j || getEllipsis(f) != getEllipsis(g))
        return 6;
    for (; i <= n; ++i, ++j)
        if (!SameType(stripCV(FunctionParamType(f, i)), stripCV(FunctionParamType(g, j))))
            return 6;
    return 1;
}

int SameFunctionSignature(Object f, Object g, bool skipThis, bool withReturn) {
    // When byte 22 is 2 in both functions they match at once, without a look at names or
    // parameters.
    if (getKind7Byte22(f) == 2 && getKind7Byte22(g) == 2)
        return 1;
    // Names are compared by address, and a function without a name is not told apart by it.
    if (getObjName(f) != nullptr && getObjName(g) != nullptr && getObjName(f) != getObjName(g))
        return 0;
    bool members = objKind(f) == 7 && objKind(g) == 7;
    // The object parameter is passed over just when both functions are of kind 7; otherwise all
    // slots are compared.
    int same = skipThis && members ? SameParametersSkipThis(f, g) : SameParameterTypes(f, g);
    if (same != 1 || getEllipsis(f) != getEllipsis(g))
        return 0;
    if (withReturn && !SameType(stripCV(getType(f)), stripCV(getType(g))))
        return 0;
    return 1;
}

int SameFunctionType(Object f, Object g) {
    // Notes the second function even when the types turn out different or both are the same
    // object, so LastComparedFunction tells what was looked at, not what matched.
    if (getObjName(g) != FictName())
        lastCompared = g;
    if (f == g)
        return 1;
    if (getEllipsis(f) != getEllipsis(g) || SameParameterTypes(f, g) != 1 ||
        !SameType(getType(f), getType(g)))
        return 6;
    return 1;
}

Object LastComparedFunction() { return lastCompared; }

// Returns 0 when the pointer conversion keeps the qualification rules, otherwise a level number.
// The outermost qualifiers and the types at the end of the pointers are not judged.
int32_t QualificationError(TypeChain source, TypeChain target) {
    source = stripCV(source);
    target = stripCV(target);
    if (source == nullptr || target == nullptr || source[0] != tpPointer || target[0] != tpPointer)
        return 0;
    bool allConst = true, allVolatile = true;
    for (int32_t level = 1;; ++level) {
        ++source, ++target;
        CV s = readCV(&source);
        CV t = readCV(&target);
        if ((s.isConst && !t.isConst) || (s.isVolatile && !t.isVolatile))
            return level;
        // A qualifier may be added at a deeper level only if the target has it at all levels
        // passed before. For int ** to const int **, level 1 adds no const, so the const at level
        // 2 is refused with 3; int ** to const int *const * passes.
        if ((t.isConst && !s.isConst && !allConst) ||
            (t.isVolatile && !s.isVolatile && !allVolatile))
            return level + 1;
        allConst = allConst && t.isConst;
        allVolatile = allVolatile && t.isVolatile;
        // Checking ends as soon as either side has no further pointer.
        if (source[0] != tpPointer || target[0] != tpPointer)
            return 0;
    }
}

int CompareClassTypes(TypeChain target, TypeChain source) {
    // Both chains must be class types, as the word behind the code is read as a class without a
    // test.
    target = stripCV(target);
    source = stripCV(source);
    Object t = chainObject(target), s = chainObject(source);
    if (sameClass(t, s))
        return 1;
    // A source class derived from the target converts to its base; the reverse direction gets 3.
    return IsDerivedFrom(s, t) ? 2 : 3;
}

// Returns 2 if the expression is the literal 0, and 3 otherwise. On success the node itself is
// rewritten, so merely ranking a conversion can change the tree.
int MakeNullConstant(Node *expression) {
    if (expression == nullptr)
        return 3;
    bool zero = (expression->kind == 40 || (expression->kind >= 70 && expression->kind <= 72)) &&
                std::strcmp(static_cast<const char *>(expression->object), "0") == 0;
    if (!zero)
        return 3;
    // The node becomes a plain constant without children, so the old subtree is freed before its
    // link is cleared.
    FreeTree(expression->firstChild, true);
    expression->firstChild = nullptr;
    expression->kind = 40;
    expression->mode = 3;
    // A second node is made just to get at the text of 0; its object has to be taken over before
    // the node is freed.
    Node *zeroConstant = MakeIntConstNode(0);
    expression->object = zeroConstant->object; // the shared text of 0
    FreeNode(zeroConstant);
    return 2;
}

namespace {

int nullPointerRule(Node *expression) {
    // A type alone cannot show a null pointer constant, so without an expression there is no
    // conversion.
    return expression != nullptr ? MakeNullConstant(expression) : 3;
}

int pointerRank(TypeChain target, TypeChain source, Node *expression) {
    TypeChain tp = stripCV(target + 1), sp = stripCV(source + 1);
    // Comes before the qualification check, so with XOld set even a const int * converts to void
    // *.
    if (XOld != 0 && stripReference(tp)[0] == tpVoid) {
        if (stripCV(sp)[0] != tpVoid)
            return 2;
        TypeChain a = target + 1, b = source + 1;
        return readCV(&a) == readCV(&b) ? 1 : 2;
    }
    // A string literal may go to a pointer to non-const char or wchar_t. This too must precede the
    // qualification check, which would refuse the lost const.
    if ((tp[0] == tpChar || tp[0] == tpWChar) && isStringLiteral(expression) &&
        !TypeGroup(4, target + 1))
        return 2;
    if (QualificationError(source, target) != 0)
        return 3;
    bool identical = true;
    int levels = 0;
    TypeChain t = target, s = source;
    // Goes down while both sides have pointers. Differing qualifiers at some level mean a
    // conversion instead of identity, and afterwards t and s stand on the types behind the
    // pointers.
    while (t[0] == tpPointer && s[0] == tpPointer) {
        ++t, ++s, ++levels;
        if (!(readCV(&t) == readCV(&s)))
            identical = false;
    }
    if ((t[0] == tpClass || t[0] == tpStruct) && (s[0] == tpClass || s[0] == tpStruct)) {
        int rank = CompareClassTypes(t, s);
        // Derived to base works through a single pointer only: D * converts to B *, but D ** does
        // not convert to B **.
        if (levels > 1 && rank != 1)
            return 3;
        return rank == 1 && identical ? 1 : (rank == 1 ? 2 : rank);
    }
    if (!SameType(t, s)) {
        if (SameType(stripCV(t), stripCV(s)))
            return 2;
        // An object pointer converts to void *, but a function pointer does not. The way back from
        // void * is open just with XOld set.
        if (stripCV(t)[0] == tpVoid) {
            TpWord sc = stripCV(s)[0];
            return sc == tpVoid ? 1 : (sc == tpFunction ? 3 : 2);
        }
        return XOld != 0 && stripCV(s)[0] == tpVoid ? 2 : 3;
    }
    return identical ? 1 : 2;
}

int memberPointerRank(TypeChain target, TypeChain source) {
    TypeChain tm = target + 2, sm = source + 2;
    CV tcv = readCV(&tm), scv = readCV(&sm);
    // Qualifiers of the member's type may be added but not lost.
    if ((scv.isConst && !tcv.isConst) || (scv.isVolatile && !tcv.isVolatile))
        return 3;
    if (tm[0] == tpFunction || sm[0] == tpFunction) {
        if (tm[0] != tpFunction || sm[0] != tpFunction ||
            SameParametersSkipThis(chainObject(tm), chainObject(sm)) != 1)
            return 3;
        if (!SameType(getType(chainObject(tm)), getType(chainObject(sm))))
            return 3;
    } else if (!SameType(tm, sm)) {
        return 3;
    }
    Object tc = chainObject(target), sc = chainObject(source);
    if (sameClass(tc, sc))
        return tcv == scv ? 1 : 2;
    // The direction is the reverse of that for object pointers: a pointer to a base member
    // converts to a pointer to a derived member, as the derived class contains it.
    return IsDerivedFrom(tc, sc) ? 2 : 3;
}

} // namespace

// Ranks the conversion of source to target. The order of the tests matters: void, references,
// classes and enumerations are settled on chains without qualifiers, and later tests on the first
// words as they stand, with recursion taking the remaining qualifiers off.
int CompareTypeChains(TypeChain target, TypeChain source, int flag, Node *expression) {
    if (target == source)
        return 1;
    if (target == nullptr || source == nullptr)
        return 3;
    TpWord tc = target[0], sc = source[0];
    TypeChain tb = stripCV(target), sb = stripCV(source);
    if (tb[0] == tpVoid)
        return sb[0] == tpVoid ? 1 : 2;
    if (sb[0] == tpVoid)
        return 3;
    if (IsReferenceCode(tb[0]) && IsReferenceCode(sb[0])) {
        // This caller has no use for the note about a temporary, so it is dropped.
        int temporary = 0;
        return ReferenceBindingRank(tb + 1, sb, expression, &temporary, 0);
    }
    if (IsReferenceCode(tb[0])) {
        int temporary = 0;
        return ReferenceBindingRank(tb + 1, source, expression, &temporary, 0);
    }
    if (IsReferenceCode(sb[0])) {
        int rank = CompareTypeChains(target, stripCV(sb + 1), flag, expression);
        // Reading a value through a reference counts as a conversion, so int & to int ranks 2, not
        // 1.
        return rank == 1 ? 2 : rank;
    }
    if (IsClassCode(tb[0])) {
        if (IsClassCode(sb[0])) {
            int rank = CompareClassTypes(tb, sb);
            // A relation between the two classes settles the matter; user-defined conversions are
            // tried for unrelated classes only.
            if (rank != 3)
                return rank;
        }
        UserConversion(target, source, flag, expression);
        // An ambiguous search leaves nothing behind either, and so ranks 3 here.
        return UserConversionFound() != nullptr ? 2 : 3;
    }
    if (IsClassCode(sb[0])) {
        UserConversion(target, source, flag, expression);
        return UserConversionFound() != nullptr ? 2 : 3;
    }
    if (sb[0] == tpEnum && (IsArithOrEnumCode(tb[0]))) {
        if (tb[0] == tpEnum)
            return tb[1] == sb[1] ? 1 : (XOld != 0 ? 2 : 3);
        return 2;
    }
    if (IsBasicCode(tc) && IsBasicCode(sc))
        return tc == sc ? 1 : 2;
    if (IsBasicCode(tc) && sc == tpEnum)
        return 2;
    if (IsCVCode(tc)) {
        // An equal outermost qualifier on both sides is dropped without cost, before the rule for
        // a volatile source below can apply.
        if (sc == tc)
            return CompareTypeChains(target + 1, source + 1, 0, expression);
        if (!IsCVCode(sc))
            return CompareTypeChains(target + 1, source, 0, expression);
    }
    if (tc == tpPointer && sc == tpPointer)
        return pointerRank(target, source, expression);
    if (sc == tpVolatile) {
        // Reading a volatile source ranks 2 at best: {16, 6} to {6} gives 2, while {15, 6} to {6}
        // gives 1.
        int rank = CompareTypeChains(target, source + 1, flag, expression);
        return rank == 3 ? 3 : 2;
    }
    if (IsCVCode(tc))
        return CompareTypeChains(target + 1, source, 0, expression);
    if (IsCVCode(sc))
        return CompareTypeChains(target, source + 1, 0, expression);
    if (tc == tpPointer) {
        // An integer reaches a pointer only as the literal 0.
        if (IsIntegralCode(sc) || (sc == tpEnum && XOld == 0))
            return nullPointerRule(expression);
        if (sc == tpArray) {
            // The array is ranked as a pointer to its first element, so int[10] to int * gives 1.
            // The pointer chain is made just for this comparison and is freed after it.
            TypeChain pointer = MakePointerTo(tpArrayElem(source));
            int rank = CompareTypeChains(target, pointer, flag, expression);
            FreeType(pointer);
            return rank;
        }
        if (sc == tpFunction) {
            TypeChain pointee = stripCV(target + 1);
            return pointee[0] == tpFunction &&
                           SameFunctionType(chainObject(pointee), chainObject(source)) == 1
                       ? 2
                       : 3;
        }
        return 3;
    }
    if (tc == tpMemberPointer && IsIntegralCode(sc))
        return nullPointerRule(expression);
    if (sc == tpPointer) {
        if (tc == tpArray)
            return SameType(tpArrayElem(target), source + 1) ? 2 : 3;
        // A pointer converts to bool (its truth value), as it does to no other integer.
        if (tc == tpBool)
            return 2;
        if (IsIntegralCode(tc))
            return nullPointerRule(expression);
        return 3;
    }
    if (tc == tpBool && sc == tpMemberPointer)
        return 2;
    if (IsMemberPointerCode(tc) && IsMemberPointerCode(sc))
        return memberPointerRank(target, source);
    if (tc != sc)
        return 3;
    if (tc == tpFunction)
        return SameFunctionType(chainObject(target), chainObject(source)) == 1 ? 1 : 3;
    if (tc == tpArray) {
        if (target[1] != source[1])
            return 3;
        return CompareTypeChains(target + 2, source + 2, flag, expression);
    }
    if (tc == tpTypeParam) {
        // Type parameters from different records still match when their name objects are the same.
        Object a = chainObject(target), b = chainObject(source);
        return a == b || (a != nullptr && b != nullptr && getObjName(a) == getObjName(b)) ? 1 : 3;
    }
    // Codes without a rule are compared over the target's whole length; an empty chain matches
    // nothing.
    size_t bytes = TypeChainSize(target);
    return bytes != 0 && std::memcmp(target, source, bytes) == 0 ? 1 : 3;
}

namespace {

// What a user-defined conversion (a companion) gives: a conversion function's return type, or
// the target class that a converting constructor builds.
TypeChain conversionResult(Object conversion, TypeChain target) {
    TypeChain type = getType(conversion);
    // A companion has the type pointer to function, with the function record in the third word. If
    // that function is of kind 8, its return type is the result.
    Object function = type != nullptr && type[0] == tpPointer && type[1] == tpFunction
                          ? reinterpret_cast<Object>(type[2])
                          : nullptr;
    if (function == nullptr || objKind(function) != 8 || getType(function) == nullptr)
        return target;
    return getType(function);
}

// A reference to a non-const type binds only an lvalue: when the conversion chosen for the
// referred type gives a value, a conversion function that returns a reference is looked for.
Object lvalueConversion(TypeChain referee, TypeChain source, Node *expression, Object chosen) {
    if (IsReferenceCode(stripCV(conversionResult(chosen, referee))[0]))
        return chosen;
    // The reference type exists for this search only and is freed at once. The search overwrites
    // userConversion, so when it finds nothing the first choice is put back.
    TypeChain reference = PrefixType(tpReference, referee);
    UserConversion(reference, source, 0, expression);
    FreeType(reference);
    if (userConversion == nullptr)
        userConversion = chosen;
    return userConversion;
}

} // namespace

// Returns 1 for a direct binding to the same type, 2 for another possible binding and 3 for none.
// *temporary is set to 1 when the type or qualifiers rule out a direct binding and is otherwise
// left alone, so the caller has to clear it. A mode other than 0 accepts any lvalue with 2.
int ReferenceBindingRank(TypeChain referee, TypeChain source, Node *expression, int *temporary,
                         int mode) {
    // Without an expression, a reference (a function's result type) names an lvalue.
    bool lvalue = expression != nullptr ? expression->lvalue != 0
                                        : source != nullptr && IsReferenceCode(stripCV(source)[0]);
    if (expression != nullptr && expression->kind == 57 && IsArrayTypeArg(source))
        lvalue = true;
    // A function designates itself: an lvalue of function type, also when it is named by its
    // companion for a reference to a function.
    if (TypeChain function = DesignatedFunction(source, expression); function != nullptr) {
        // A function reached through its companion is taken as the function only if the reference
        // wants one; otherwise it stays the pointer that its type says.
        bool named = stripReference(source)[0] != tpFunction;
        if (!named || stripReference(referee)[0] == tpFunction) {
            source = function;
            lvalue = true;
        }
    }
    // Such an operand takes away the lvalue property, so further down just a const reference
    // without volatile can bind.
    if (expression != nullptr && (expression->kind == 86 || expression->kind == 87)) {
        Node *member = Operand(expression, 2);
        if (member != nullptr && member->object != nullptr &&
            objKind(static_cast<Object>(member->object)) == 4)
            lvalue = false;
    }
    if (mode != 0 && lvalue)
        return 2;
    TypeChain target = stripReference(referee);
    TypeChain from = stripReference(source);
    // Only a conversion that this comparison chose counts, not one left by an earlier ranking
    // (another candidate's parameter): a class bound to its own class needs none.
    ClearUserConversion();
    int rank = CompareTypeChains(target, from, 0, expression);
    Object conversion = UserConversionFound();
    // A const reference can take a value, so the search for an lvalue is made for other references
    // only.
    if (conversion != nullptr && !TypeGroup(4, referee))
        conversion = lvalueConversion(referee, source, expression, conversion);
    TypeChain s = source;
    if (conversion != nullptr && rank != 3) {
        // The conversion's result takes the source's place: a conversion function's return
        // type, which a reference makes an lvalue, or the class a constructor builds.
        s = conversionResult(conversion, target);
        lvalue = IsReferenceCode(stripCV(s)[0]);
        from = stripReference(s);
        // The rank is taken anew from the conversion's result. No expression is passed, since the
        // original one no longer describes what is converted.
        rank = IsClassCode(stripCV(target)[0]) && IsClassCode(stripCV(from)[0])
                   ? CompareClassTypes(stripCV(target), stripCV(from))
                   : CompareTypeChains(target, from, 0, nullptr);
        // The comparison just made may have replaced the choice, so it is entered again for the
        // caller.
        userConversion = conversion;
    }
    if (rank == 3)
        return 3;
    // A reference to a base class binds to the base part of an object of a derived class.
    TypeChain tb = stripCV(target), fb = stripCV(from);
    // Rank 2 between classes can still bind directly, without a temporary, if the source contains
    // the target as a base.
    bool toBase = rank == 2 && IsClassCode(tb[0]) && IsClassCode(fb[0]) &&
                  IsDerivedFrom(chainObject(fb), chainObject(tb));
    TypeChain r = referee;
    CV refereeCV = readCV(&r);
    auto temporaryRule = [&]() {
        *temporary = 1;
        // Only a const reference that is not volatile may bind to a temporary: const int & takes a
        // char with rank 2, int & gets 3.
        if (refereeCV.isVolatile)
            return 3;
        return refereeCV.isConst ? 2 : 3;
    };
    if (rank != 1 && !toBase)
        return temporaryRule();
    // The reference is taken off but the qualifiers behind it are kept, because they must be
    // compared with those of the referee.
    if (s != nullptr && IsReferenceCode(stripCV(s)[0]))
        s = stripCV(s) + 1;
    CV sourceCV = readCV(&s);
    if ((sourceCV.isConst && !refereeCV.isConst) || (sourceCV.isVolatile && !refereeCV.isVolatile))
        return temporaryRule();
    // s already stands behind its qualifiers while the referee still has its own, so 1 needs a
    // referee without qualifiers: int & to an int lvalue gives 1, const int & gives 2.
    int bound = SameType(referee, s) && conversion == nullptr ? 1 : 2;
    if (lvalue)
        return bound;
    return refereeCV.isConst && !refereeCV.isVolatile ? bound : 3;
}

TypeChain DesignatedFunction(TypeChain source, const Node *expression) {
    TypeChain bare = stripReference(source);
    if (bare == nullptr)
        return nullptr;
    if (bare[0] == tpFunction)
        return bare;
    // A plain pointer to function is an object of its own and designates no function; this holds
    // just for an expression of kind 57 that names a predefined name. The result points into
    // source.
    bool companion = expression != nullptr && expression->kind == 57 &&
                     IsPredefinedName(0, static_cast<Object>(expression->object));
    TypeChain pointee = bare[0] == tpPointer ? stripCV(bare + 1) : nullptr;
    return companion && pointee != nullptr && pointee[0] == tpFunction ? pointee : nullptr;
}

// What converts implicitly keeps its implicit rank; the rules below add what an explicit cast
// alone allows.
int ExplicitCastRank(TypeChain target, TypeChain source, int flag, Node *expression) {
    int rank = CompareTypeChains(target, source, flag, expression);
    if (rank != 3)
        return rank;
    TypeChain t = stripCV(target), s = stripCV(source);
    if (t[0] == tpEnum && (IsArithOrEnumCode(s[0]) || IsPointerCode(s[0])))
        return 2;
    if (IsPointerCode(s[0]) && IsIntegralCode(t[0]))
        return 2;
    // Any pointer can be cast to any other, and qualifiers are not checked here.
    if (IsPointerCode(t[0]) && (IsIntegralOrEnumCode(s[0]) || IsPointerCode(s[0])))
        return 2;
    if (IsCVCode(target[0]))
        return ExplicitCastRank(target + 1, source, flag, expression);
    if (IsMemberPointerCode(t[0]) && IsMemberPointerCode(s[0])) {
        Object tc = chainObject(t), sc = chainObject(s);
        // A cast may go up or down the hierarchy, unlike the implicit conversion, but the member
        // types must be the same.
        if (IsDerivedFrom(tc, sc) || IsDerivedFrom(sc, tc))
            return SameType(t + 2, s + 2) ? 1 : 3;
    }
    if (IsReferenceCode(t[0])) {
        // A cast to T & is judged as a cast of the source's address to T *: a long cast to int &
        // is ranked as long * to int *, which gives 2. Both pointer chains are made here and freed
        // here.
        TypeChain pointerTarget = MakePointerTo(t + 1);
        TypeChain pointerSource = MakePointerTo(stripReference(source));
        rank = ExplicitCastRank(pointerTarget, pointerSource, flag, nullptr);
        FreeType(pointerTarget);
        FreeType(pointerSource);
        return rank;
    }
    return 3;
}

namespace {

// Whether a conversion function is hidden, or its result unusable, for the search.
bool ConversionFilter(Object function, Object cls) {
    // True lets the function take part. One in a base class is hidden when the best so far comes
    // from a class derived from it and has the same result type.
    if (search.best != nullptr && search.bestClass != nullptr && search.bestClass != cls &&
        IsDerivedFrom(search.bestClass, cls) && SameType(getType(function), getType(search.best)))
        return false;
    TypeChain result = stripReference(getType(function));
    if (result == nullptr || !IsClassCode(result[0]))
        return true;
    Object resultClass = chainObject(result);
    // A conversion to the class itself or to one of its bases is never used, as the hierarchy
    // already covers it.
    return !sameClass(resultClass, cls) && !IsDerivedFrom(cls, resultClass);
}

// Declared ahead because searchBase, called for the bases, comes back to this function.
int searchConversionsIn(Object cls);

int searchBase(Object base) {
    // After an exact match no further base can improve the result.
    if (search.bestRank != 1)
        searchConversionsIn(base);
    return 1;
}

int searchConversionsIn(Object cls) {
    Block block = getBlock(cls);
    // Passing the last function found continues the lookup behind it. The class's own functions
    // come before its bases, so that ConversionFilter can see what hides a base's function.
    for (Object f = LookupInBlock(block, nullptr, ConversionName(), 0); f != nullptr;
         f = LookupInBlock(block, f, ConversionName(), 0)) {
        if (objKind(f) != 8 || !ConversionFilter(f, cls))
            continue;
        // The ranking may write userConversion, so the old value is set aside. If the ranking
        // leaves one there, the result would need a second user-defined conversion, and the
        // function is refused.
        Object saved = userConversion;
        userConversion = nullptr;
        // The function's result is ranked as what it is, not as the source expression: a
        // reference is an lvalue, and no null pointer constant.
        TypeChain result = getType(f);
        int rank = IsClassTypeArg(search.target) && IsClassTypeArg(result)
                       ? CompareClassTypes(search.target, result)
                       : CompareTypeChains(search.target, result, search.flag, nullptr);
        if (userConversion != nullptr)
            rank = 3;
        userConversion = saved;
        if (rank == 3)
            continue;
        // A better rank starts afresh and drops a tie among worse functions; an equal rank records
        // the previous best as its rival.
        if (rank < search.bestRank) {
            search.bestRank = rank;
            search.best = f;
            search.bestClass = cls;
            search.tie = nullptr;
        } else if (rank == search.bestRank) {
            search.tie = search.best;
            search.best = f;
            search.bestClass = cls;
        }
    }
    if (search.bestRank != 1)
        ProcessClass(cls, 3, searchBase);
    return 1;
}

void reportAmbiguousConversion(Object choice, Object rival, Node *expression) {
    ObjectPairError(191, expression, choice, rival);
}

} // namespace

// Weighs converting constructors of the target class against conversion functions of the source
// class. Returns 0 if nothing was found or a search is already running, but 1 also for an
// ambiguous choice, so callers ask UserConversionFound for the result.
int UserConversion(TypeChain target, TypeChain source, int flag, Node *expression) {
    if (conversionGuard)
        return 0;
    conversionGuard = true;
    userConversion = nullptr;
    TypeChain t = stripCV(target), s = stripReference(source);
    Object choice = nullptr, rival = nullptr;
    int choiceRank = 3;
    if (IsClassCode(t[0])) {
        Object cls = chainObject(t);
        for (Object ctor = FindConstructorObject(cls); ctor != nullptr; ctor = getOverload(ctor)) {
            if (objKind(ctor) != 7 || getKind7Byte22(ctor) != 1)
                continue;
            int32_t n = getNumPars(ctor);
            // Slot 1 is the object parameter and slot 2 the argument to convert. A third parameter
            // is accepted only if its cell 7 holds a node.
            if (n < 2 || (n > 2 && cellPtr<Node>(FunctionParam(ctor, 3), 7) == nullptr))
                continue;
            TypeChain p = FunctionParamType(ctor, 2);
            // A constructor that takes its own class copies and does not convert.
            if (p == nullptr || SameType(stripReference(p), t))
                continue;
            // A parameter that refers to a non-const type cannot take a value, so it needs an
            // lvalue expression.
            if (IsReferenceCode(stripCV(p)[0]) && !TypeGroup(4, p) &&
                !(expression != nullptr && expression->lvalue != 0))
                continue;
            TypeChain pb = stripReference(p);
            // As soon as a class is involved the hierarchy alone decides, because a second
            // user-defined conversion is not allowed.
            int rank =
                IsClassCode(pb[0]) || IsClassCode(s[0])
                    ? (IsClassCode(pb[0]) && IsClassCode(s[0]) ? CompareClassTypes(pb, s) : 3)
                    : CompareTypeChains(p, source, flag, expression);
            if (rank == 1) {
                choice = ctor;
                choiceRank = 1;
                // An exact match settles a tie between constructors of rank 2.
                rival = nullptr;
            } else if (rank == 2 && choiceRank >= 2) {
                // Two constructors of rank 2 are rivals; a later exact match can still settle it.
                if (choiceRank == 2)
                    rival = choice;
                choice = ctor;
                choiceRank = 2;
            }
        }
    }
    if (IsClassCode(s[0])) {
        search = ConversionSearch{};
        // The target goes in with its reference, if it has one, so a function that returns a
        // reference can be matched with it.
        search.target = target;
        search.flag = flag;
        searchConversionsIn(chainObject(s));
        // Conversion functions replace the constructor when they rank at least as well. On equal
        // rank the constructor becomes the rival, and on a better one a tie among constructors is
        // forgotten.
        if (search.bestRank <= choiceRank) {
            if (search.best != nullptr) {
                rival = search.tie != nullptr ? search.tie
                                              : (search.bestRank == choiceRank ? choice : nullptr);
                choice = search.best;
            } else {
                rival = search.tie;
            }
        }
    }
    if (rival == nullptr) {
        conversionGuard = false;
        if (choice == nullptr)
            return 0;
        userConversion = ResolveAlias(choice);
        return 1;
    }
    // While candidates are being ranked, an ambiguity is no error yet, so the message is held
    // back; the empty result then makes the comparison give 3.
    if (RankingInProgress == 0)
        reportAmbiguousConversion(choice, rival, expression);
    userConversion = nullptr;
    conversionGuard = false;
    return 1;
}

// Finds the one conversion function whose result belongs to the given TypeGroup group, without
// ranking. A second match is reported and returns 0; in that case, and when none is found,
// userConversion keeps its old value.
int FindConversionByGroup(Object cls, int group, Node *node) {
    Block block = getBlock(cls);
    Object found = nullptr;
    for (Object f = LookupInBlock(block, nullptr, ConversionName(), 0); f != nullptr;
         f = LookupInBlock(block, f, ConversionName(), 0)) {
        if (objKind(f) != 8 || IsClassTypeArg(getType(f)) || !TypeGroup(group, getType(f)))
            continue;
        if (found != nullptr) {
            ObjectPairError(191, node, ResolveAlias(found), ResolveAlias(f));
            return 0;
        }
        found = f;
    }
    if (found == nullptr)
        return 0;
    userConversion = ResolveAlias(found);
    return 1;
}

Object UserConversionFound() { return userConversion; }
void ClearUserConversion() { userConversion = nullptr; }
Object CurrentFunction() { return currentFunction; }
void SetCurrentFunction(Object function) { currentFunction = function; }

Object ClassOfType(TypeChain chain) {
    if (chain == nullptr)
        return nullptr;
    TpWord code = SkipCV(&chain);
    // Goes through all dimensions, with qualifiers between them, so an array of class objects
    // gives the class. Pointers and references give null.
    while (IsArrayCode(code)) {
        chain += 2;
        code = SkipCV(&chain);
    }
    return IsClassCode(code) ? reinterpret_cast<Object>(chain[1]) : nullptr;
}

bool ClassHasConstructorBody(TypeChain chain) {
    Object cls = ClassOfType(chain);
    if (cls == nullptr)
        return false;
    auto *layout = static_cast<ClassLayout *>(GetClassLayout(cls));
    // Virtual bases alone are enough for a yes, before any constructor is looked at.
    if (layout != nullptr && layout->virtualBases != nullptr)
        return true;
    // Walks the overloads until the first that is not of kind 7, and counts those whose byte 22 is
    // 1.
    for (Object f = FindConstructorObject(cls); f != nullptr && objKind(f) == 7; f = getOverload(f))
        if (getKind7Byte22(f) == 1 && !HasNoBody(f))
            return true;
    return false;
}

bool ClassSpecialHasBody(TypeChain chain) {
    Object cls = ClassOfType(chain);
    auto *layout = cls != nullptr ? static_cast<ClassLayout *>(GetClassLayout(cls)) : nullptr;
    // A type without a class, or a class without a layout, gives false before the destructor is
    // looked at.
    return layout != nullptr && !HasNoBody(layout->destructor);
}

} // namespace kvfront
