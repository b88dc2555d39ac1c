// Casts and conversions: conversion nodes, the rules of the named casts and the completion of a
// conversion once its class is known.
//
// Conversions between classes, of pointers to members and the run-time trees of dynamic_cast
// belong to the class layers, which the steps of TypingSteps.h reach.

#include "compiler/kvfront/expr/Conversions.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/lifetime/TemporaryRewrites.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>

namespace kvfront {

namespace {

struct NamedCast {
    int32_t number, kind;
    const char *keyword;
    int message;
    int (*check)(Node *, TypeChain, TypeChain);
};
constexpr NamedCast namedCasts[] = {
#define NAMED_CAST(number, kind, keyword, message, check) {number, kind, keyword, message, check},
#include "compiler/kvfront/expr/NamedCasts.def"
#undef NAMED_CAST
};

TpWord codeOf(TypeChain type) { return type != nullptr ? SkipCV(&type) : 0; }
bool isReference(TypeChain type) { return IsReferenceCode(codeOf(type)); }
bool isPointerLike(TpWord code) { return code == tpPointer || code == tpArray; }
bool classOrMemberPointer(TypeChain type) {
    TpWord code = codeOf(type);
    return IsClassCode(code) || IsMemberPointerCode(code);
}

void errorText(int code, Node *node, const char *text) {
    SourcePlace place = NodePlace(node);
    Error(code, &place, text);
}

// The type after one reference code, its const and volatile kept.
TypeChain afterReference(TypeChain type) { return BareType(type) + 1; }

TypeChain withoutReferences(TypeChain type) {
    TypeChain bare = BareType(type);
    while (bare != nullptr && IsReferenceCode(bare[0]))
        bare = BareType(bare + 1);
    return bare;
}

bool pointsToFunction(TypeChain type) { return codeOf(PointeeType(type)) == tpFunction; }

bool involvesClass(TypeChain type) {
    bool isClass = false;
    return ClassOfType(type, &isClass) != nullptr;
}

// The class of a class type or of a reference to one, else none.
Object referredClass(TypeChain type) {
    TypeChain referred = BareType(ReferredType(type));
    return referred != nullptr && IsClassCode(referred[0]) ? reinterpret_cast<Object>(referred[1])
                                                           : nullptr;
}

// Whether the classes that the two types refer to are the same or one derives from the other.
bool relatedClasses(TypeChain a, TypeChain b) {
    Object x = referredClass(a), y = referredClass(b);
    return IsDerivedFrom(x, y) || IsDerivedFrom(y, x);
}

// static_cast<const T &>(rvalue): a temporary of T receives the operand, and the cast stands for
// its address.
int castThroughTemporary(Node *node, TypeChain operand, TypeChain referred) {
    Node *source = Operand(node, 1);
    FreeNode(node->firstChild);
    node->firstChild = nullptr;
    source->previous = nullptr;
    Object temporary = MakeTemporary(1, DupType(referred));
    return temporary != nullptr && BindThroughTemporary(node, source, operand, temporary)
               ? CastHandled
               : CastRefused;
}

// The class a pointer to a class points to, else none.
Object pointedClass(TypeChain type) {
    TypeChain bare = BareType(type);
    if (bare == nullptr || bare[0] != tpPointer)
        return nullptr;
    TypeChain pointee = BareType(bare + 1);
    return IsClassCode(pointee[0]) ? reinterpret_cast<Object>(pointee[1]) : nullptr;
}

// Whether the function being compiled may convert between derived and base, one a base of the
// other: a conversion to a base it may not use is none.
bool baseUsable(Object derived, Object base) {
    return getBlock(derived) == getBlock(base) || FriendSees(derived, base);
}

int inverseStaticCast(Node *node, TypeChain operand, TypeChain target) {
    TpWord code = codeOf(target);
    if (IsReferenceCode(code) && Operand(node, 1)->lvalue != 0) {
        int verdict = StaticCastCheck(node, PrefixType(tpPointer, withoutReferences(operand)),
                                      PrefixType(tpPointer, afterReference(target)));
        node->lvalue = 1;
        return verdict;
    }
    // From a pointer to a base to a pointer to a class derived from it, const and volatile of
    // the pointed-to class kept (the cast that removes them was refused before).
    if (Object to = pointedClass(target), from = pointedClass(operand);
        to != nullptr && from != nullptr)
        return IsDerivedFrom(to, from) && baseUsable(to, from) ? CastConverts : CastRefused;
    // From a pointer to void to a pointer to a class, const and volatile kept.
    if (TypeChain bare = BareType(operand);
        pointedClass(target) != nullptr && bare[0] == tpPointer && codeOf(bare + 1) == tpVoid)
        return QualificationError(operand, target) == 0 ? CastConverts : CastRefused;
    if (code == tpVoid)
        return CastConverts;
    if (code == tpEnum)
        return IsIntegralCode(codeOf(operand)) ? CastConverts : CastRefused;
    // A truth value does not go back to the pointer it was made from.
    if (codeOf(operand) == tpBool && (code == tpPointer || code == tpMemberPointer))
        return CastRefused;
    if (code != tpFunction && code != tpArray &&
        CompareTypeChains(operand, target, 0, nullptr) != 3 && !involvesClass(target))
        return QualificationError(target, operand) == 0 ? CastConverts : CastRefused;
    return CastRefused;
}

TypeChain castResult(TypeChain target) {
    return classOrMemberPointer(target) ? PrefixType(tpReference, target) : DupType(target);
}

TypeChain namedCast(Node *node, const NamedCast &cast, TypeChain operand, TypeChain target) {
    int verdict = cast.check(node, operand, DupType(target));
    if (verdict == CastRefused) {
        TypeMismatchError(cast.message, node, target, operand);
        return nullptr;
    }
    if (verdict == CastHandled) {
        TypeChain result = castResult(target);
        if (node->valueCode == 0)
            node->valueCode = CoffTypeWord(result);
        return result;
    }
    node->kind = 62;
    return nullptr;
}

// The call moves into a node of its own, below the node, which becomes the conversion of the
// call's result to the target.
Node *callBelowConversion(Node *node, TypeChain target) {
    Node *call = MoveIntoNewNode(node);
    node->kind = 62;
    node->object = DupType(target);
    node->scale = 0;
    node->valueCode = 0;
    node->lvalue = isReference(target) ? 1 : 0;
    MakeUnaryNode(node, call);
    return call;
}

// The conversion node became a call of a conversion function: a result of another type than
// the target converts on, under a conversion node in the call's place. A result of a class
// derived from the target's class becomes a reference to its part of the base.
TypeChain convertCallResult(Node *node, TypeChain target, TypeChain result) {
    node->lvalue = isReference(target) ? 1 : 0;
    if (node->kind == 62)
        return result;
    Object to = referredClass(target), from = referredClass(result);
    if (to != nullptr && from != nullptr) {
        if (getBlock(to) == getBlock(from))
            return result;
        TypeChain reference = isReference(target) ? target : PrefixType(tpReference, target);
        callBelowConversion(node, reference);
        return FinishConversion(node, reference, result, 2);
    }
    if (isReference(target) || IsClassCode(codeOf(target)) ||
        SameType(BareType(target), ReferredType(result)) != 0)
        return result;
    Node *call = callBelowConversion(node, target);
    return FinishConversion(node, target, PopUpRValue(call, result), 2);
}

// Conversions through a class: a user-defined conversion, or operator overloading of the
// conversion. A reference to a const class from a class object converts to the class, whose
// object the reference then binds; a reference to a non-const class binds the object whose
// reference a conversion function returns.
TypeChain classConversion(Node *node, TypeChain target, TypeChain operand, int conversion) {
    if (conversion == 2 && isReference(target) && TypeGroup(4, target) &&
        referredClass(target) != nullptr && referredClass(operand) != nullptr) {
        TypeChain result = ConvertByUserConversion(operand, node);
        return result != nullptr ? convertCallResult(node, target, result) : nullptr;
    }
    TypeChain result = OverloadOperator(62, target, operand, node);
    if (OperatorOverloadError != 0)
        return nullptr;
    if (result != nullptr)
        return convertCallResult(node, target, result);
    if (isReference(target) && IsClassCode(codeOf(afterReference(target))))
        return ConvertByUserConversion(operand, node);
    TypeMismatchError(107, node, operand, target);
    return nullptr;
}

void referenceToSameType(Node *node, TypeChain target, TypeChain operand) {
    if (!isReference(target) || SameType(BareType(afterReference(target)), BareType(operand)) == 0)
        return;
    Node *address = InsertAbove(Operand(node, 1), 24);
    if (codeOf(operand) == tpArray)
        address->valueCode = CoffTypeWord(MakePointerTo(operand));
    else
        CheckExprTypes(address, operand, nullptr);
}

// A class target from an object of a class derived from it: a copy of the object's base part,
// which the conversion stands for by its address, as a reference to the base does.
TypeChain copyOfBasePart(Node *node, TypeChain target, TypeChain operand) {
    Object to = referredClass(target), from = referredClass(operand);
    if (to == nullptr || from == nullptr || !IsDerivedFrom(from, to)) {
        TypeMismatchError(107, node, operand, target);
        return nullptr;
    }
    if (ClassLayout *layout = LayoutOfClassType(target); layout != nullptr)
        if (layout->copyConstructor != nullptr)
            CheckCopySource(layout->copyConstructor, operand, node, Operand(node, 1));
    TypeChain reference = PrefixType(tpReference, target);
    TypeChain adjusted = AdjustClassPointer(node, to, from, reference, 0);
    FreeType(reference);
    if (adjusted == nullptr)
        return nullptr;
    FreeType(adjusted);
    return castResult(target);
}

TypeChain standardConversion(Node *node, TypeChain target, TypeChain operand) {
    TpWord code = codeOf(target);
    Node *source = Operand(node, 1);
    if (IsMemberPointerCode(isReference(target) ? codeOf(afterReference(target)) : code))
        return MemberPointers().conversion(node, target, operand);
    if (isReference(target)) {
        if (source->lvalue == 0 && !isReference(operand) &&
            codeOf(afterReference(target)) != tpArray) {
            errorText(263, node, TypeText(target));
            return nullptr;
        }
    } else if (IsClassCode(code)) {
        return copyOfBasePart(node, target, operand);
    }
    if (code == tpBool) {
        node->valueCode = 4;
        CompareWithZero(operand, source);
        return SimpleType(tpBool);
    }
    bool isClass = false;
    if (ClassOfType(target, &isClass) != nullptr && ClassOfType(operand, &isClass) != nullptr &&
        (isPointerLike(code) || isReference(target))) {
        bool aClass = false, bClass = false;
        Object to = ClassOfType(target, &aClass), from = ClassOfType(operand, &bClass);
        // A pointer or reference to the same class needs no adjustment.
        if (to != from)
            return AdjustClassPointer(node, to, from, target, code == tpPointer ? 1 : 0);
    }
    if (XOld == 0 && XDepr == 1)
        WarnStringLiteralConversion(source, target);
    referenceToSameType(node, target, operand);
    return castResult(target);
}

} // namespace

Node *MakeCastNode(Node *keyword, TypeChain target, Node *operand) {
    auto number = static_cast<int32_t>(reinterpret_cast<intptr_t>(keyword));
    int32_t kind = 105;
    for (const NamedCast &cast : namedCasts)
        if (cast.number == number)
            kind = cast.kind;
    Node *node = NewNode(kind);
    node->object = DupType(target != nullptr ? target : SimpleType(tpInt));
    return MakeUnaryNode(node, operand);
}

namespace {

// A cast written to a class from a class lvalue of that class or of one derived from it yields a
// temporary that the copy constructor builds, not the object (or its base part) itself. The zero
// object that T() stands for is a value already, which nothing writes.
bool castCopiesLvalue(bool written, Node *source, TypeChain target, TypeChain operand) {
    Object to = referredClass(target), from = referredClass(operand);
    bool zero = source->kind == 57 && IsZeroObject(static_cast<Object>(source->object));
    return written && !isReference(target) && source->lvalue != 0 && !zero && to != nullptr &&
           from != nullptr && (from == to || IsDerivedFrom(from, to));
}

} // namespace

TypeChain ConversionNodeType(Node *node, TypeChain operand) {
    bool written = node->scale == reinterpret_cast<intptr_t>(node) || node->kind == 105;
    auto target = static_cast<TypeChain>(node->object);
    if (codeOf(target) == tpArray) {
        errorText(341, node, TypeText(target));
        return nullptr;
    }
    node->lvalue = isReference(target) ? 1 : 0;
    if (operand == nullptr) {
        TypeChain saved = FunctionAddressContext;
        if (codeOf(target) == tpPointer && pointsToFunction(target))
            FunctionAddressContext = target;
        operand = Tree_Type(Operand(node, 1));
        FunctionAddressContext = saved;
        if (operand == nullptr)
            return nullptr;
        int temporary = 0;
        // A dynamic_cast to a reference binds what the run time finds, not the operand. An
        // lvalue that does not bind may still be cast, as the pointers to the two types are.
        bool rvalue = Operand(node, 1)->lvalue == 0 && !isReference(operand);
        if (isReference(target) && node->kind != 103 && rvalue &&
            ReferenceBindingRank(afterReference(target), operand, Operand(node, 1), &temporary,
                                 0) == 3) {
            errorText(263, node, TypeText(target));
            return nullptr;
        }
    }
    TypeChain bare = BareType(operand);
    bool classOperand = IsReferenceCode(bare[0]) && classOrMemberPointer(afterReference(bare));
    bool copy = castCopiesLvalue(written, Operand(node, 1), target, operand);
    if (!isReference(target) && !classOperand) {
        operand = PopUpRValue(Operand(node, 1), operand);
        if (codeOf(operand) == tpArray)
            operand = MakePointerTo(tpArrayElem(BareType(operand)));
    }
    for (const NamedCast &cast : namedCasts)
        if (cast.kind == node->kind)
            if (TypeChain handled = namedCast(node, cast, operand, target); node->kind != 62)
                return handled;
    // The note of the user-defined conversion is read after this ranking alone. An ambiguous
    // user-defined conversion is reported once, by the conversion that follows.
    ClearUserConversion();
    int32_t ranking = RankingInProgress;
    RankingInProgress = 1;
    int conversion = ExplicitCastRank(target, operand, 0, Operand(node, 1));
    RankingInProgress = ranking;
    if (conversion == 3 || (conversion == 2 && (IsClassCode(codeOf(withoutReferences(target))) ||
                                                IsClassCode(codeOf(withoutReferences(operand))))))
        if (conversion == 3 || UserConversionFound() != nullptr)
            return classConversion(node, target, operand, conversion);
    TypeChain result = FinishConversion(node, target, operand, conversion);
    if (result != nullptr && copy && !CopyIntoTemporary(node, result))
        return nullptr;
    return result;
}

TypeChain FinishConversion(Node *node, TypeChain target, TypeChain operand, int conversion) {
    if (classOrMemberPointer(target))
        node->valueCode = 24;
    TypeChain result = nullptr;
    if (conversion == 1) {
        result = castResult(target);
        Node *source = Operand(node, 1);
        if (isReference(target) && !isReference(operand) && !IsBitFieldSelection(source) &&
            !IsMemberPointerCode(codeOf(target))) {
            node->kind = 24;
            node->object = nullptr;
            node->scale = 0;
            CheckExprTypes(node, operand, nullptr);
            node->lvalue = 1;
        }
    } else if (conversion == 3) {
        TypeMismatchError(107, node, operand, target);
    } else {
        result = standardConversion(node, target, operand);
    }
    if (result != nullptr && node->valueCode == 0)
        node->valueCode = CoffTypeWord(result);
    return result;
}

void WarnStringLiteralConversion(Node *operand, TypeChain target) {
    if (operand == nullptr || (operand->kind != 43 && operand->kind != 97))
        return;
    TypeChain bare = isReference(target) ? BareType(afterReference(target)) : BareType(target);
    if (bare == nullptr || bare[0] != tpPointer)
        return;
    TypeChain pointee = bare + 1;
    TpWord expected = operand->kind == 43 ? tpChar : tpWChar;
    if (codeOf(pointee) != expected || TypeGroup(4, pointee))
        return;
    SourcePlace place = NodePlace(operand);
    Warning(349, &place, "");
}

Node *ApplyConversion(Node *node, TypeChain target, TypeChain source, bool check) {
    if (check) {
        bool targetClass = false, sourceClass = false;
        Object to = ClassOfType(target, &targetClass), from = ClassOfType(source, &sourceClass);
        if (IsMemberPointerCode(codeOf(target)))
            std::swap(to, from);
        // A base that the function being compiled may not use is refused; between unrelated
        // classes the conversion node looks for a user-defined conversion.
        if (to != nullptr && from != nullptr && getBlock(to) != getBlock(from) &&
            IsDerivedFrom(from, to) && !FriendSees(from, to)) {
            std::string first = TypeText(source);
            first.resize(first.size() < 39 ? first.size() : 39);
            std::string second = TypeText(target);
            SourcePlace place = NodePlace(node);
            Error(107, &place, first.c_str(), second.c_str());
            TypeError(314, node, to, from);
        }
    }
    Node *conversion = InsertConvNode(node, target);
    ConversionNodeType(conversion, source);
    return conversion;
}

Node *ApplyCheckedConversion(Node *node, TypeChain target, TypeChain source) {
    return ApplyConversion(node, target, source, true);
}

Object ClassOfType(TypeChain type, bool *isClass) {
    TypeChain bare = BareType(type);
    *isClass = false;
    if (bare == nullptr)
        return nullptr;
    if (IsClassCode(bare[0])) {
        *isClass = true;
        return reinterpret_cast<Object>(bare[1]);
    }
    if (IsMemberPointerCode(bare[0]))
        return reinterpret_cast<Object>(bare[1]);
    if (IsPointerCode(bare[0]) || IsReferenceCode(bare[0])) {
        TypeChain pointee = BareType(bare + 1);
        if (IsClassCode(pointee[0]))
            return reinterpret_cast<Object>(pointee[1]);
    }
    return nullptr;
}

int ConstCastCheck(Node *node, TypeChain operand, TypeChain target) {
    TpWord code = codeOf(target);
    if (IsReferenceCode(code)) {
        Node *source = Operand(node, 1);
        if (source->lvalue == 0)
            return CastRefused;
        TypeChain referred = BareType(afterReference(target));
        if (isReference(operand)) {
            if (SameType(referred, BareType(afterReference(operand))) == 0)
                return CastRefused;
            node->kind = 2;
            return CastHandled;
        }
        if (SameType(referred, BareType(operand)) == 0)
            return CastRefused;
        CheckExprTypes(InsertAbove(source, 24), operand, nullptr);
        return CastHandled;
    }
    TypeChain from = withoutReferences(operand);
    if (IsMemberPointerCode(code))
        return IsMemberPointerCode(codeOf(from)) && BareType(target)[1] == from[1] &&
                       SameType(BareType(BareType(target) + 2), BareType(from + 2)) != 0
                   ? CastHandled
                   : CastRefused;
    if (code == tpPointer && isPointerLike(codeOf(from)))
        return SameType(BareType(PointeeType(target)), BareType(PointeeType(from))) != 0
                   ? CastHandled
                   : CastRefused;
    return CastRefused;
}

int DynamicCastCheck(Node *node, TypeChain operand, TypeChain target) {
    TypeChain to = BareType(target);
    bool pointer = to[0] == tpPointer && (codeOf(to + 1) == tpVoid || IsClassCode(codeOf(to + 1)));
    bool reference = IsReferenceCode(to[0]) && IsClassCode(codeOf(to + 1));
    // A null pointer constant casts to the null pointer of the target.
    bool null = pointer && IsNullPointerConstant(Operand(node, 1));
    if (!(pointer || reference) || (!involvesClass(operand) && !null))
        return CastRefused;
    return ExceptionSteps().dynamicCast(node, operand, target);
}

int ReinterpretCastCheck(Node *node, TypeChain operand, TypeChain target) {
    if (isReference(target)) {
        if (Operand(node, 1)->lvalue == 0)
            return CastRefused;
        node->lvalue = 1;
        return ReinterpretCastCheck(node, PrefixType(tpPointer, withoutReferences(operand)),
                                    PrefixType(tpPointer, afterReference(target)));
    }
    TpWord from = codeOf(operand), to = codeOf(target);
    bool fromPointer = isPointerLike(from) || IsMemberPointerCode(from);
    bool toPointer = isPointerLike(to) || IsMemberPointerCode(to);
    if (fromPointer && toPointer && QualificationError(operand, target) != 0)
        return CastRefused;
    if (isPointerLike(from) && IsIntegralCode(to))
        return StorageSize(operand, node) <= StorageSize(target, node) ? CastHandled : CastRefused;
    if (IsIntegralCode(from) && isPointerLike(to))
        return CastHandled;
    if (isPointerLike(from) && isPointerLike(to))
        return pointsToFunction(operand) == pointsToFunction(target) ? CastHandled : CastRefused;
    if (IsMemberPointerCode(from) && IsMemberPointerCode(to)) {
        bool a = codeOf(BareType(operand) + 2) == tpFunction;
        bool b = codeOf(BareType(target) + 2) == tpFunction;
        return a != b ? CastRefused : CastHandled;
    }
    return CastRefused;
}

bool BindThroughTemporary(Node *node, Node *source, TypeChain operand, Object temporary) {
    Node *assignment = MakeBinaryNode(NewNode(44), CreateDataRefNode(temporary), source);
    assignment->scale = 1;
    assignment->file = source->file;
    assignment->line = source->line;
    Node *address = MakeUnaryNode(NewNode(24), CreateDataRefNode(temporary));
    node->kind = 58;
    node->object = nullptr;
    MakeBinaryNode(node, assignment, address);
    TypeChain left = Tree_Type(Operand(assignment, 1));
    if (left == nullptr || OperatorNodeType(assignment, left, operand) == nullptr)
        return false;
    if (Tree_Type(address) == nullptr)
        return false;
    node->valueCode = address->valueCode;
    return true;
}

namespace {

// The static temporary of the reference binding typed last, until its definition takes it.
Object pendingTemporary = nullptr;

// A temporary for a reference that is not automatic lives as long as the reference: a static
// object, defined with the reference's data.
Object staticTemporary(TypeChain type) {
    Object temporary = MakeTemporary(1, type);
    if (temporary != nullptr) {
        setStorage(temporary, 3);
        KeepPendingTemporary(temporary);
    }
    return temporary;
}

} // namespace

void KeepPendingTemporary(Object temporary) { pendingTemporary = temporary; }

Object TakePendingTemporary() {
    Object temporary = pendingTemporary;
    pendingTemporary = nullptr;
    return temporary;
}

TypeChain BindReferenceThroughTemporary(Node *node, TypeChain reference, TypeChain source) {
    Node *target = Operand(node, 1);
    // A reference member that a constructor initialiser binds (no datum) keeps its temporary
    // until the constructor ends, in the constructor's frame.
    auto *object = target->kind == 57 ? static_cast<Object>(target->object) : nullptr;
    bool automatic = object == nullptr || getStorage(object) == 1 || getStorage(object) == 2;
    TypeChain referred = DupType(BareType(afterReference(reference)));
    Object temporary = automatic ? DeclareTemporary(1, node, referred) : staticTemporary(referred);
    if (temporary == nullptr)
        return nullptr;
    Node *value = Operand(node, 2);
    Node *second = node->firstChild->firstChild;
    FreeNode(second);
    FreeNode(node->firstChild);
    node->firstChild = nullptr;
    target->previous = target->parent = target->next = nullptr;
    value->previous = value->parent = nullptr;
    Node *store = MakeBinaryNode(NewNode(44), CreateDataRefNode(temporary), value);
    store->scale = 1;
    Node *binding = MakeBinaryNode(NewNode(44), target, CreateDataRefNode(temporary));
    binding->scale = 1;
    node->kind = 58;
    node->object = nullptr;
    node->scale = 0;
    MakeBinaryNode(node, store, binding);
    TypeChain stored = Tree_Type(Operand(store, 1));
    if (stored == nullptr || OperatorNodeType(store, stored, source) == nullptr)
        return nullptr;
    TypeChain bound = Tree_Type(binding);
    if (bound != nullptr)
        node->valueCode = binding->valueCode;
    return bound;
}

bool AddressForReference(Node *value, TypeChain type, TypeChain reference) {
    if (IsClassCode(codeOf(afterReference(reference))))
        return false;
    CheckExprTypes(InsertAbove(value, 24), type, nullptr);
    return true;
}

int StaticCastCheck(Node *node, TypeChain operand, TypeChain target) {
    node->lvalue = isReference(target) ? 1 : 0;
    if (!isReference(target))
        operand = withoutReferences(operand);
    TpWord to = codeOf(target), from = codeOf(operand);
    // Between related classes; a reference to an unrelated class binds as an initialisation
    // does, through a user-defined conversion.
    bool classes = ((to == tpPointer && from == tpPointer) ||
                    (IsReferenceCode(to) && IsReferenceCode(from))) &&
                   IsClassCode(codeOf(BareType(target) + 1)) &&
                   IsClassCode(codeOf(BareType(operand) + 1)) &&
                   (to == tpPointer || relatedClasses(target, operand));
    if (classes) {
        // A reference casts away const or volatile as the pointers to the two classes do.
        bool castsAway =
            to == tpPointer
                ? QualificationError(operand, target) != 0
                : QualificationError(PrefixType(tpPointer, afterReference(operand)),
                                     PrefixType(tpPointer, afterReference(target))) != 0;
        if (castsAway)
            return CastRefused;
        // To a base: the implicit conversion, when the base may be used here.
        Object base = to == tpPointer ? pointedClass(target) : referredClass(target);
        Object derived = to == tpPointer ? pointedClass(operand) : referredClass(operand);
        if (IsDerivedFrom(derived, base) && !baseUsable(derived, base))
            return CastRefused;
    } else if (IsReferenceCode(to)) {
        int temporary = 0;
        int rank =
            ReferenceBindingRank(afterReference(target), operand, Operand(node, 1), &temporary, 0);
        if (rank == 3)
            return CastRefused;
        // An rvalue bound to a const reference needs its temporary even when no conversion does.
        bool rvalue = Operand(node, 1)->lvalue == 0 && !isReference(operand);
        if (temporary == 0 && !rvalue)
            return CastConverts;
        return castThroughTemporary(node, operand, BareType(afterReference(target)));
    }
    if (CompareTypeChains(target, operand, 0, Operand(node, 1)) != 3)
        return CastConverts;
    return inverseStaticCast(node, operand, target);
}

} // namespace kvfront
