// Conversion ranking: how well one argument fits one parameter type (1 best to 6 no match), and
// which of two parameter types of the same rank is the better target for the argument.
//
// Both questions are put to the type comparison, which is told to keep quiet about ambiguous
// user-defined conversions while a rank is computed: a candidate that needs one simply fails.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

TypeChain skipCV(TypeChain type) {
    if (type != nullptr)
        SkipCV(&type);
    return type;
}

// Every reference level removed, with the qualifiers next to it.
TypeChain withoutReferences(TypeChain type) {
    for (TypeChain t = skipCV(type); t != nullptr && IsReferenceCode(t[0]); t = skipCV(type))
        type = skipCV(t + 1);
    return type;
}

Object chainObject(TypeChain type) { return reinterpret_cast<Object>(type[1]); }

// An array object is addressable even where its node is not marked as an lvalue.
bool namesArray(Node *node) {
    if (node->kind != 57 || node->object == nullptr)
        return false;
    TypeChain type = skipCV(getType(static_cast<Object>(node->object)));
    return type != nullptr && type[0] == tpArray;
}

bool promotesToInt(TpWord code) {
    return code == tpBool || IsCharCode(code) || code == tpShort || code == tpUShort ||
           code == tpWChar;
}

constexpr int EnumUnderlyingCell = 11;

int32_t standardRank(TypeChain parameter, TypeChain argument) {
    TpWord p = parameter[0], a = argument[0];
    if (a == tpArray && p == tpPointer)
        return SameType(skipCV(parameter + 1), skipCV(tpArrayElem(argument))) ? RankExact
                                                                              : RankStandard;
    if (p == tpInt && promotesToInt(a))
        return RankPromotion;
    if (a == tpEnum && p == static_cast<TpWord>(cellInt(chainObject(argument), EnumUnderlyingCell)))
        return RankPromotion;
    if (a == tpFloat && p == tpDouble)
        return RankPromotion;
    return RankStandard;
}

int32_t typeComparison(TypeChain target, TypeChain source, Node *node, Object *conversion) {
    ClearUserConversion();
    int32_t answer = CompareTypeChains(target, source, 0, node);
    *conversion = UserConversionFound();
    return answer;
}

// Two references to the same type: the one that lacks a qualification of the argument loses;
// of two that can bind, the less qualified one wins.
int32_t referenceQualification(TypeChain first, TypeChain second, TypeChain argument) {
    bool c1 = TypeGroup(4, first), v1 = TypeGroup(16, first);
    bool c2 = TypeGroup(4, second), v2 = TypeGroup(16, second);
    TypeChain bare = withoutReferences(argument);
    bool ca = TypeGroup(4, bare), va = TypeGroup(16, bare);
    if (ca && va)
        return !c1 || !v1 ? 1 : (!c2 || !v2 ? -1 : 0);
    if (ca)
        return !c1 ? 1 : !c2 ? -1 : !v1 ? -1 : !v2 ? 1 : 0;
    if (va)
        return !v1 ? 1 : !v2 ? -1 : !c1 ? -1 : !c2 ? 1 : 0;
    if (!c1 && !v1)
        return -1;
    if (!c2 && !v2)
        return 1;
    if (c1 == c2)
        return !v1 ? -1 : !v2 ? 1 : 0;
    if (v1 != v2)
        return 0;
    return !c1 ? -1 : !c2 ? 1 : 0;
}

bool arithmeticOrEnum(TypeChain type) { return IsArithOrEnumCode(type[0]); }
bool pointerLike(TypeChain type) { return type[0] == tpPointer || type[0] == tpMemberPointer; }
bool accepted(int32_t answer) { return answer != 3; }

// Derived-to-base preferences between pointers: a class pointer beats void*, the nearer base
// beats the farther one.
int32_t pointerPreference(TypeChain first, TypeChain second, TypeChain argument) {
    TypeChain a = skipCV(argument + 1), p1 = skipCV(first + 1), p2 = skipCV(second + 1);
    bool c1 = IsClassCode(p1[0]), c2 = IsClassCode(p2[0]);
    if (IsClassCode(a[0])) {
        if (c1 && p2[0] == tpVoid)
            return -1;
        if (c2 && p1[0] == tpVoid)
            return 1;
        if (c1 && c2)
            return CompareDerivation(chainObject(p1), chainObject(p2));
    } else if (a[0] == tpVoid && c1 && c2) {
        return CompareDerivation(chainObject(p1), chainObject(p2));
    }
    return 0;
}

} // namespace

int32_t ConversionRank(TypeChain parameter, TypeChain argument, Node *node) {
    parameter = skipCV(parameter);
    bool reference = IsReferenceCode(parameter[0]);
    if (!reference && node != nullptr)
        argument = skipCV(argument);
    RankingInProgress = 1;
    ClearUserConversion();
    int32_t answer = CompareTypeChains(parameter, argument, 0, node);
    // A function (*p, or its name) is an lvalue, whatever its node says.
    if (reference && !TypeGroup(4, parameter) && node != nullptr && node->lvalue == 0 &&
        !namesArray(node) && DesignatedFunction(argument, node) == nullptr)
        answer = 3;
    RankingInProgress = 0;
    if (answer == 3)
        return RankNone;
    if (answer == 1)
        return RankExact;
    if (UserConversionFound() != nullptr)
        return RankUser;
    parameter = withoutReferences(parameter);
    argument = withoutReferences(argument);
    if (SameType(parameter, argument))
        return RankExact;
    return standardRank(parameter, argument);
}

int32_t CompareConversions(TypeChain first, TypeChain second, TypeChain argument, Node *node) {
    TypeChain p1 = skipCV(first), p2 = skipCV(second);
    if (IsReferenceCode(p1[0]) && IsReferenceCode(p2[0]) &&
        SameType(skipCV(p1 + 1), skipCV(p2 + 1)))
        return referenceQualification(p1, p2, argument);
    if (IsReferenceCode(p1[0]))
        ++p1;
    if (IsReferenceCode(p2[0]))
        ++p2;
    TypeChain t1 = skipCV(p1), t2 = skipCV(p2);
    TypeChain a = withoutReferences(argument);
    if (SameType(t1, t2))
        return 0;
    Object u1 = nullptr, u2 = nullptr;
    typeComparison(p1, a, node, &u1);
    typeComparison(p2, a, node, &u2);
    if (u1 != nullptr && u2 != nullptr) {
        if (u1 != u2)
            return 0;
        TypeChain result = getType(CompanionFunction(u1));
        int32_t r1 = ConversionRank(p1, result, node), r2 = ConversionRank(p2, result, node);
        if (r1 != r2)
            return r1 < r2 ? -1 : 1;
        return CompareConversions(p1, p2, result, node);
    }
    Object unused = nullptr;
    int32_t k12 = typeComparison(p1, p2, node, &unused);
    int32_t k21 = typeComparison(p2, p1, node, &unused);
    if (!accepted(k12) && accepted(k21) && !(arithmeticOrEnum(t1) && pointerLike(t2)))
        return -1;
    if (!accepted(k21) && accepted(k12) && !(arithmeticOrEnum(t2) && pointerLike(t1)))
        return 1;
    if (pointerLike(a)) {
        if (t1[0] == tpBool)
            return 1;
        if (t2[0] == tpBool)
            return -1;
    }
    if (a[0] == tpPointer && t1[0] == tpPointer && t2[0] == tpPointer)
        return pointerPreference(t1, t2, a);
    if (a[0] == tpMemberPointer && t1[0] == tpMemberPointer && t2[0] == tpMemberPointer)
        return CompareDerivation(chainObject(t1), chainObject(t2));
    if (IsClassCode(a[0]) && IsClassCode(t1[0]) && IsClassCode(t2[0]))
        return CompareDerivation(chainObject(t1), chainObject(t2));
    return 0;
}

int32_t CompareDerivation(Object first, Object second) {
    if (first == second)
        return 0;
    if (IsDerivedFrom(second, first))
        return 1;
    return IsDerivedFrom(first, second) ? -1 : 0;
}

} // namespace kvfront
