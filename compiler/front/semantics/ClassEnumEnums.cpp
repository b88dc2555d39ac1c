// Enumerations: the enumeration head, each enumerator with its value and type, and the choice
// of the underlying type when the body closes.
//
// An enumerator's value lives in a cell kept for the whole run; the address of one fixed cell
// marks a value that is not known. Without a fixed underlying type an enumerator has the type
// of its value during the body (the previous enumerator's type while the value fits it); after
// the closing brace every enumerator has the enumeration type.

#include "compiler/front/semantics/ClassEnum.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/base/numeric/x64.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Only the address of this cell matters, and its content is never read as a value: 0 is an
// ordinary enumerator value, so "unknown" can only be told by comparing pointers. Known values get
// a cell of their own from PlaceForeverX64.
long long x64_undef = 0;
// State shared by the steps of one enumeration body. enumDeclaration sets both pointers to the
// enumeration, Enumerator moves CurrEnn to the last enumerator linked, and finishEnumParsing
// clears both. While CurrEnn still equals CurrEnum, no enumerator has been linked yet.
SmallObject *CurrEnum = nullptr;
SmallObject *CurrEnn = nullptr;

TypeElem *fundamental(TPCODE code) { return getFundamentalType(code); }

// The index into the precision tables below; column 0 serves when there is no enumeration or it
// has no type yet.
int columnOf(SmallObject *e) {
    TypeElem *type = e != nullptr ? getEnumType(e) : nullptr;
    return type != nullptr ? typeColumn(type) : 0;
}

// One more than the index of the highest bit that differs from the sign bit.
int bitCount(long long value) {
    // The sign bit itself is not counted: 5 gives 3 and -128 gives 7. A signed type therefore
    // needs one bit more than this result.
    x64_t v = value;
    return x64hibit(&v) + 1;
}

// The value cut to the width and signedness of an integral type.
long long cutTo(long long value, TypeElem *type) {
    const int precision = getTypePrecision(type);
    // A 64-bit type needs no cutting, and the shift below would be undefined for a width of 64.
    if (precision <= 0 || precision >= 64)
        return value;
    const auto mask = (uint64_t{1} << precision) - 1;
    uint64_t u = uint64_t(value) & mask;
    // Copies the type's sign bit into all higher bits. For a signed 8-bit type 200 becomes -56;
    // for an unsigned one it stays 200, and 300 becomes 44.
    if (isSignedType(type) && (u >> (precision - 1)) != 0)
        u |= ~mask;
    return (long long)u;
}

// A value fits when cutting leaves it unchanged. For a 64-bit type the answer is always true, so
// leaving the 64-bit range has to be detected separately, as CompleteEnumerator does.
bool fits(long long value, TypeElem *type) { return cutTo(value, type) == value; }

bool fixedType(SmallObject *e) { return e != nullptr && getEnumUnder(e) != nullptr; }

void reportDoesNotFit(SmallObject *enumerator, Node *where) {
    MakeError(errorEnumeratorDoesNotFit, where, getObIdent(enumerator));
}

} // namespace

long long *getX64Undef() { return &x64_undef; }

SmallObject *currentEnumeration() { return CurrEnum; }

// Tries the types from narrow to wide. A signed type needs bits strictly below its width because
// of the sign bit; an unsigned one may use its full width, but only without negative values. With
// a 32-bit int, 2147483647 has 31 bits and gives int, while 2147483648 has 32 and gives unsigned
// int.
TypeElem *chooseEnumConstType(int bits, bool negative, SmallObject *e) {
    const int c = columnOf(e);
    if (bits < PRECINT[c])
        return fundamental(TP_INT);
    if (bits == PRECINT[c] && !negative)
        return fundamental(TP_UINT);
    if (bits < PRECLONG[c])
        return fundamental(TP_LONG);
    if (bits == PRECLONG[c] && !negative)
        return fundamental(TP_ULONG);
    if (bits < PRECLONGLONG[c])
        return fundamental(TP_LLONG);
    if (bits == PRECLONGLONG[c] && !negative)
        return fundamental(TP_ULLONG);
    // Reached when no type covers the range, for example when one enumeration holds both -1 and an
    // unsigned value that needs all 64 bits.
    MakeWarning(warningEnumeratorNoType, nullptr);
    return fundamental(TP_INT);
}

TypeElem *chooseEnumConstType(long long *value, TypeElem *type, SmallObject *e) {
    // The type only says how to read the top bit: a cell below zero is a negative number under a
    // signed type and a large positive one otherwise, also when type is null.
    const bool negative = type != nullptr && isSignedType(type) && *value < 0;
    // An unsigned value with its top bit set needs all 64 bits.
    const int bits = !negative && *value < 0 ? 64 : bitCount(*value);
    return chooseEnumConstType(bits, negative, e);
}

void setTypeForAllEnumerators(SmallObject *e, TypeElem *type) {
    for (SmallObject *c = getEnumFirst(e); c != nullptr; c = getEnumConstNext(c))
        setEnumConstType(c, type);
}

SmallObject *tryEnumSelfTypedef(SmallObject *t) {
    if (t == nullptr || t->kind != ObTypedef || getType(t) == nullptr)
        return nullptr;
    Btype b(getType(t));
    // Accepts only a typedef that names an enumeration with the typedef's own identifier, as in
    // "typedef enum E { A } E;". The owners must agree unless one of them is null.
    if (NUM(b, true) != TT_ENUM)
        return nullptr;
    SmallObject *e = OBJ(b);
    if (e == nullptr || getObXIdent(e) != getObXIdent(t))
        return nullptr;
    if (getMembOwner(e) != getMembOwner(t) && getMembOwner(e) != nullptr &&
        getMembOwner(t) != nullptr)
        return nullptr;
    return e;
}

SmallObject *enumDeclaration(uint64_t specs, XSYM *name, Specs &declSpecs, TypeElem *underlying,
                             bool opaque, Node *attributes) {
    const bool scoped = IsIn(specs, SP_CLASS | SP_STRUCT);
    // A scoped enumeration always has a fixed underlying type, int by default. Filling it in here
    // makes the later steps treat it like a written one.
    if (underlying == nullptr && (scoped || getFeature(5)))
        underlying = fundamental(TP_INT);
    if (opaque && !getFeature(84) && !getFeature(196))
        MakeError(errorForwardEnumeration, nullptr);
    else if (opaque && getFeature(196) && !getFeature(84) && !scoped && underlying == nullptr)
        MakeError(errorForwardEnumNoBase, nullptr);
    // A dependent type may still turn out to be integral, so CheckTypeForTemplate lets it through.
    // A rejected type is replaced by int, and the enumeration still has a fixed type after the
    // error.
    if (underlying != nullptr && !grpINTEGRAL(underlying) && !classENUM(underlying) &&
        CheckTypeForTemplate(underlying, false) == 0) {
        std::string text = MakeType(std::string(), underlying);
        MakeError(errorEnumBaseNotIntegral, nullptr, text.c_str());
        underlying = fundamental(TP_INT);
    }
    auto *found = static_cast<SmallObject *>(declSpecs.typeObject);
    if (found != nullptr && name == nullptr)
        name = getObXIdent(found);
    if (found == nullptr && name != nullptr)
        found = FindInScope(CurrentScope(), name, SK_CLASS_ONLY, false, false, false, true);
    if (found != nullptr && found->kind == ObTypedef)
        if (SmallObject *e = tryEnumSelfTypedef(found))
            found = e;
    // An enumeration of another scope is not redeclared here but hidden by a new one. At level 0 a
    // null owner and Display[0] both count as the global scope.
    if (found != nullptr && getMembOwner(found) != DisplayTop() &&
        !(CurrentLevel() == 0 &&
          (getMembOwner(found) == nullptr || getMembOwner(found) == Display[0])))
        found = nullptr;
    if (scoped && name == nullptr)
        MakeError(errorScopedEnumNoName, nullptr);
    else if (opaque && name == nullptr)
        MakeError(errorOpaqueEnumNoName, nullptr);
    if (found != nullptr && found->kind == ObEnum && !getEnumForward(found) && !opaque) {
        // Dropping found after the error makes the code below create a fresh enumeration, so the
        // body's enumerators are not appended to the list of the one already defined.
        MakeError(errorEnumRedefinition, nullptr, getObIdent(found));
        found = nullptr;
    } else if (found != nullptr && found->kind != ObEnum) {
        MakeError(errorRedeclarationMismatch, nullptr, getObIdent(found));
        found = nullptr;
    }
    if (Node *alignment = attributes != nullptr ? mergeSublists(attributes, NodeTag(158)) : nullptr)
        processAlignas(alignment);
    SmallObject *e = found;
    if (e != nullptr) {
        // The underlying types are compared through Btype, and only when both declarations have
        // one.
        if (underlying != nullptr && getEnumUnder(e) != nullptr &&
            static_cast<TypeElem *>(Btype(underlying)) !=
                static_cast<TypeElem *>(Btype(getEnumUnder(e))))
            MakeError(errorEnumBaseChanged, nullptr, getObIdent(e));
        if (bool(getEnumScoped(e)) != scoped)
            MakeError(errorEnumScopednessChanged, nullptr, getObIdent(e));
        setObUsAttr(e, addAttr(getObUsAttr(e), attributes));
    } else {
        bool inner = false;
        // Under this feature an enumeration written in a class belongs to the nearest non-class
        // scope. That scope is pushed before AddId so that the name and owner land there, and the
        // inner flag records that it must be popped again.
        if (getFeature(16) && DisplayTop() != nullptr && DisplayTop()->kind == ObClass) {
            AddScope(getCScope(DisplayTop()));
            inner = true;
        }
        e = name != nullptr ? AddId(name, ObEnum, nullptr) : AddIdPrev(nullptr, ObEnum);
        if (e == nullptr)
            return nullptr;
        setEnumOwner(e, DisplayTop());
        setEnumType(e, createEnumType(e));
        setEnumUnder(e, underlying);
        setEnumScoped(e, scoped);
        setEnumForward(e, true);
        setEnumForwardDecl(e, opaque);
        setEnumInner(e, inner);
        // The scoped enumeration needs its own block before AddScope(e) below opens it for the
        // enumerators.
        if (scoped)
            setEnumLocals(e, CreateBlockTables(e, false));
        setObUsAttr(e, attributes);
    }
    if (!opaque) {
        if (scoped)
            AddScope(e);
        free_nested_access_list(e);
        // Pointing CurrEnn at the enumeration itself marks the list as empty for Enumerator.
        CurrEnum = CurrEnn = e;
    } else if (getEnumInner(e)) {
        // An opaque declaration has no body, so the scope pushed for it is popped here.
        RemoveScope(false);
        setEnumInner(e, false);
    }
    return e;
}

SmallObject *Enumerator(XSYM *name) {
    SmallObject *e = CurrEnum;
    if (e == nullptr || name == nullptr)
        return nullptr;
    // The first enumerator lends an unnamed enumeration its identifier: "enum { RED }" becomes
    // "unnamed enum with first enumerator RED". The type was created at the head, before this name
    // existed, and is made anew.
    if (CurrEnn == e && getObXIdent(e) == nullptr) {
        std::string text = std::string("unnamed enum with first enumerator ") + name->text;
        setObXIdent(e, find_in_hash(text.c_str(), true));
        setEnumType(e, createEnumType(e));
    }
    // A duplicate is never linked, so CurrEnn stays on the last good enumerator. The null result
    // is accepted by ProcessEnumerator, which then frees the initialiser, and by
    // CompleteEnumerator.
    if (FindInScope(CurrentScope(), name, SK_ORDINARY, false, false, false, true) != nullptr) {
        MakeErrorBlock(nullptr, name);
        return nullptr;
    }
    SmallObject *c = ReserveObject(CurrentScope(), ObEnumConst);
    if (c == nullptr)
        return nullptr;
    setObXIdent(c, name);
    // A trial parse that is undone takes its enumerators away with their enumeration.
    if (postponedMode())
        parserQueries.registerNewSemword(c, CurrentScope());
    // The enumeration holds the head of the list and each enumerator links to the next, which
    // keeps them in source order.
    if (CurrEnn == e)
        setEnumFirst(e, c);
    else
        setEnumConstNext(CurrEnn, c);
    CurrEnn = c;
    setEnumConstAccess(c, AC_NONE);
    setEnumConstEnum(c, e);
    setEnumConstValue(c, &x64_undef);
    return c;
}

// Takes over init: the tree is either destroyed or kept on the enumerator for a later evaluation,
// so the caller must not use it afterwards.
void ProcessEnumerator(SmallObject *c, Node *init, SmallObject *enumeration, bool instantiating) {
    if (c == nullptr) {
        if (init != nullptr)
            DestroyTree(init, 1);
        return;
    }
    SmallObject *e = enumeration != nullptr ? enumeration : getEnumConstEnum(c);
    if (!instantiating) {
        SmallObject *top = DisplayTop();
        // Enumerators of an unscoped enumeration become members of the enclosing class, hence the
        // clash with the class name; those of a scoped one do not.
        if (e != nullptr && !getEnumScoped(e) && top != nullptr && top->kind == ObClass &&
            getObXIdent(top) == getObXIdent(c))
            MakeError(errorMemberSameAsClass, nullptr, getObIdent(c));
        // The name is entered only now, when the initialiser has already been built, so in "enum {
        // A = A }" the second A refers to an outer one.
        AddHashChain(c);
    }
    setEnumConstValue(c, &x64_undef);
    if (init == nullptr)
        return;
    // Set before the evaluation and kept if it fails, so that CompleteEnumerator does not give the
    // enumerator a counted value in place of the written one.
    setEnumConstFromExpr(c, true);
    TypeElem *under = e != nullptr ? getEnumUnder(e) : nullptr;
    int64_t value = 0;
    const int answer = integralConstExpression(init, &value, false, under);
    if (under == nullptr)
        setEnumConstType(c, NType(init) != nullptr ? NType(init)
                                                   : static_cast<TypeElem *>(fundamental(TP_INT)));
    if (answer == ICE_CONSTANT) {
        long long v = value;
        // With an unsigned 8-bit underlying type, 300 is reported and stored as 44, so later
        // enumerators continue from a value the type can hold.
        if (under != nullptr && !fits(v, under)) {
            reportDoesNotFit(c, init);
            v = cutTo(v, under);
        }
        setEnumConstValue(c, PlaceForeverX64(&v));
        DestroyTree(init, 1);
    } else if (answer == ICE_DEPENDENT || (answer == ICE_NOT_CONSTANT && !instantiating &&
                                           e != nullptr && IRI::isInTemplate(e))) {
        // Inside a template an initialiser that cannot be worked out yet (a call of a member
        // whose body comes later) is kept for the instantiation, which evaluates it again.
        setEnumConstExpr(c, init);
    } else {
        // The value stays at the unknown cell, and enumerators that count on from this one stay
        // unknown too.
        MakeError(answer == ICE_NOT_CONSTANT ? errorEnumeratorNotConstant
                                             : errorEnumeratorNotInteger,
                  init);
        DestroyTree(init, 1);
    }
}

void CompleteEnumerator(long long *previous, Node *, SmallObject *c, SmallObject *e,
                        SmallObject *prev) {
    if (c == nullptr)
        return;
    if (e == nullptr)
        e = getEnumConstEnum(c);
    TypeElem *under = fixedType(e) ? getEnumUnder(e) : nullptr;
    if (under != nullptr)
        setEnumConstType(c, under);
    // The unknown cell has two meanings here. With no previous enumerator and no initialiser, this
    // is the first enumerator and gets 0; otherwise the value stays unknown.
    if (previous == &x64_undef) {
        if (prev != nullptr || getEnumConstFromExpr(c))
            return; // after an enumerator of unknown value nothing is known
        long long zero = 0;
        setEnumConstValue(c, PlaceForeverX64(&zero));
        if (under == nullptr)
            setEnumConstType(c, fundamental(TP_INT));
        return;
    }
    if (getEnumConstFromExpr(c))
        return;
    const long long last = previous != nullptr ? *previous : 0;
    TypeElem *prevType = prev != nullptr ? getEnumConstType(prev) : nullptr;
    // The addition is done unsigned because signed overflow is undefined.
    long long v = (long long)(uint64_t(last) + 1);
    // The increment leaves the 64-bit range of the previous value's kind.
    const bool prevUnsigned = prevType != nullptr && !isSignedType(prevType);
    // The same bits mean different things by type: all ones is the maximum of an unsigned type,
    // but -1 in a signed one, where the next value is simply 0.
    const bool overflow = prevUnsigned ? (uint64_t(last) == UINT64_MAX) : last == INT64_MAX;
    if (overflow) {
        // No integral type holds the next value: it is reported, and int is taken.
        MakeWarning(warningEnumeratorNoType, nullptr);
        v = cutTo(v, fundamental(TP_INT));
        setEnumConstType(c,
                         under != nullptr ? under : static_cast<TypeElem *>(fundamental(TP_INT)));
    } else if (under != nullptr) {
        if (!fits(v, under)) {
            reportDoesNotFit(c, nullptr);
            v = cutTo(v, under);
        }
    } else if (prevType != nullptr && fits(v, prevType)) {
        setEnumConstType(c, prevType);
    } else {
        // After an int of 2147483647 the next value no longer fits a 32-bit int, so a type is
        // chosen afresh and unsigned int results. The long long types passed here only tell
        // whether the value is to be read as signed.
        setEnumConstType(c,
                         chooseEnumConstType(
                             &v, prevUnsigned ? fundamental(TP_ULLONG) : fundamental(TP_LLONG), e));
    }
    setEnumConstValue(c, PlaceForeverX64(&v));
}

void determine_enum_size(SmallObject *e) {
    if (e == nullptr)
        return;
    // C gives every enumeration the underlying type int at its head; the check for an empty
    // one must come before the early way out for a fixed type.
    if (getFeature(34) && getEnumFirst(e) == nullptr)
        MakeError(errorEmptyEnumeration, getEnumDebugNode(e), getObIdent(e));
    // With a fixed type nothing is left to choose; the enumerators only change from the underlying
    // type to the enumeration type.
    if (getEnumUnder(e) != nullptr) {
        setTypeForAllEnumerators(e, getEnumType(e));
        return;
    }
    // A kept initialiser means a value is still open, so no underlying type is chosen from an
    // incomplete range.
    for (SmallObject *c = getEnumFirst(e); c != nullptr; c = getEnumConstNext(c))
        if (getEnumConstExpr(c) != nullptr)
            return;
    bool negative = false;
    int bits = 0;
    for (SmallObject *c = getEnumFirst(e); c != nullptr; c = getEnumConstNext(c)) {
        long long *cell = getEnumConstValue(c);
        if (cell == nullptr || cell == &x64_undef)
            continue;
        TypeElem *type = getEnumConstType(c);
        // Collects one range for all known values. With -5 and 4000000000 bits is 32 and negative
        // is true, so a 32-bit int and unsigned int are both refused and a wider signed type is
        // taken.
        const bool isNegative = *cell < 0 && (type == nullptr || isSignedType(type));
        negative = negative || isNegative;
        bits = std::max(bits, !isNegative && *cell < 0 ? 64 : bitCount(*cell));
    }
    if (getEnumFirst(e) != nullptr)
        setEnumUnder(e, chooseEnumConstType(bits, negative, e));
    else
        setEnumUnder(e, fundamental(TP_INT));
    if (getEnumType(e) == nullptr)
        setEnumType(e, createEnumType(e));
    // Must follow the loop above, which reads the enumerators' own types to tell negative values
    // from large unsigned ones.
    setTypeForAllEnumerators(e, getEnumType(e));
}

void finishEnumParsing(SmallObject *e) {
    if (e == nullptr)
        return;
    // Scopes are popped in the reverse order of enumDeclaration: first the scoped enumeration's
    // own, then the non-class scope pushed around it.
    if (getEnumScoped(e) && DisplayTop() == e)
        RemoveScope(false);
    if (getEnumInner(e)) {
        RemoveScope(false);
        setEnumInner(e, false);
    }
    CurrEnum = CurrEnn = nullptr;
}

void InitEnumerations() { CurrEnum = CurrEnn = nullptr; }

void InitClassEnum() {
    resetClassHeads();
    InitEnumerations();
}

} // namespace QOR::FEC
