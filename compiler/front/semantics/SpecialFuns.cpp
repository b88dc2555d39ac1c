// Special members, conversion functions, base entries and function equivalence.

#include "compiler/front/semantics/SpecialFuns.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Overload chains and conversion lists longer than this are damaged, not declared.
constexpr int MAX_CHAIN = 1 << 20;

// Walks the overload chain from first and tests the function behind each access declaration, but
// answers the chain entry itself, so a caller may get the access declaration. An entry that is no
// member function ends the whole search with null; it is not skipped.
SmallObject *searchChain(SmallObject *first, SpecialPredicate predicate) {
    int count = 0;
    for (SmallObject *e = first; e != nullptr && count < MAX_CHAIN; e = getOverload(e), ++count) {
        SmallObject *f = PassAccmods(e);
        if (f == nullptr || f->kind != ObFunMemb)
            return nullptr;
        if (predicate(f))
            return e;
    }
    return nullptr;
}

} // namespace

// The searches keep no state between translation units.
void initSpecialFuns() {}

bool ThisIsCtor(SmallObject *f) { return f != nullptr && isCtor(f); }
bool ThisIsDtor(SmallObject *f) { return f != nullptr && isDtor(f); }
bool ThisIsCtorDtor(SmallObject *f) { return ThisIsCtor(f) || ThisIsDtor(f); }
// The name alone decides, so an overload of the assignment counts whatever its parameter type is.
bool ThisIsAssOp(SmallObject *f) { return f != nullptr && sameName(getObXIdent(f), NameAssign); }

bool ThisIsDefaultCtor(SmallObject *f) {
    if (isInTemplate(f) || !ThisIsCtor(f))
        return false;
    if (getNumPars(f) == 0)
        return true;
    // Parameter 2 is the first written one, because the object parameter holds position 1. If it
    // can be omitted, C++ lets the later ones be omitted too, so this one test is enough.
    SmallObject *first = FunctionParam(f, 2);
    return first != nullptr && getFormParThunk(first) != nullptr;
}

SmallObject *intFindSpecialFunction(SmallObject *cls, SpecialPredicate predicate) {
    if (cls == nullptr || cls->kind != ObClass) {
        IncorrectModeIn("intFindSpecialFunction");
        return nullptr;
    }
    // The predicate also chooses the chain: ThisIsAssOp searches under the assignment's name,
    // every other predicate under the class's name, where constructors and destructor share one
    // chain.
    XSYM *name;
    if (predicate == ThisIsAssOp)
        name = NameAssign;
    else if (cls->ident == nullptr || getClassRenamed(cls))
        name = NameUnnamed;
    else
        name = ClassOriginName(cls);
    BlockTables *block = getClassLocals(cls);
    SmallObject *first = FindInScopeInt(block, nullptr, name, 0, false, false);
    // A class made from a template may hold its members under the template's name, hence the
    // second lookup when the first finds nothing.
    if (first == nullptr)
        if (SmallObject *origin = templateOfClass(cls))
            first = FindInScopeInt(block, nullptr, getObXIdent(origin), 0, false, false);
    return searchChain(first, predicate);
}

SmallObject *FindCtorInClass(SmallObject *cls) { return intFindSpecialFunction(cls, ThisIsCtor); }
SmallObject *FindAnyInClass(SmallObject *cls) {
    return intFindSpecialFunction(cls, ThisIsCtorDtor);
}
SmallObject *FindDefaultCtor(SmallObject *cls) {
    return intFindSpecialFunction(cls, ThisIsDefaultCtor);
}
// Null and non-class objects are answered quietly here, while intFindSpecialFunction reports them.
// The flag also spares the search for a class without a destructor.
SmallObject *FindDtorInClass(SmallObject *cls) {
    if (cls == nullptr || cls->kind != ObClass || !getClassDtor(cls))
        return nullptr;
    return intFindSpecialFunction(cls, ThisIsDtor);
}
SmallObject *FindAssOp(SmallObject *cls) { return intFindSpecialFunction(cls, ThisIsAssOp); }

SmallObject *FindNextConversionFunction(BlockTables *block, SmallObject *previous) {
    return FindInScopeInt(block, previous, NameOperator, 1, false, false);
}

// Pass null as previous to start and the last answer to go on. Entries of another kind or result
// type are passed over.
SmallObject *FindConversionFunction(BlockTables *block, TypeElem *type, SmallObject *previous) {
    int count = 0;
    for (SmallObject *e = FindNextConversionFunction(block, previous);
         e != nullptr && count < MAX_CHAIN; e = FindNextConversionFunction(block, e), ++count) {
        SmallObject *f = PassAccmods(e);
        if (f->kind == ObFunConv && EQTypes(type, getRetType(getType(f)), nullptr))
            return e;
    }
    return nullptr;
}

SmallObject **FindConversionFunction(SmallObject *cls, TypeElem *type, SmallObject **position) {
    SmallObject **list = get_class_conversions(cls);
    if (list == nullptr)
        return nullptr;
    SmallObject **p = position != nullptr ? position + 1 : list;
    // A position on the terminating null must not be stepped past, since the slot behind it is
    // outside the list. With a null type and the list A, B, null, successive calls answer the
    // slots of A and B, then null.
    if (position != nullptr && *position == nullptr)
        return nullptr;
    for (; *p != nullptr; ++p) {
        if (type == nullptr)
            return p;
        SmallObject *f = PassAccmods(*p);
        if (EQTypes(type, getRetType(getType(f)), nullptr))
            return p;
    }
    return nullptr;
}

SmallObject *functionDomination(SmallObject *f1, SmallObject *f2) {
    SmallObject *a = PassAccmods(f1);
    SmallObject *b = PassAccmods(f2);
    if (a == nullptr || b == nullptr || a->kind != ObFunConv || b->kind != ObFunConv)
        return nullptr;
    if (!EQTypes(getRetType(getType(a)), getRetType(getType(b)), nullptr))
        return nullptr;
    // The owners are those of the entries as passed, not of the functions behind them. The entry
    // of the derived class wins; the same class or unrelated classes give null.
    SmallObject *owner1 = getMembOwner(f1);
    SmallObject *owner2 = getMembOwner(f2);
    if (isBaseOf(owner1, owner2))
        return f2;
    if (isBaseOf(owner2, owner1))
        return f1;
    return nullptr;
}

bool EQFunctions(ObModeE kind, TypeElem *type1, TypeElem *type2, SmallObject *template1,
                 SmallObject *template2, bool flag) {
    if ((template1 == nullptr) != (template2 == nullptr))
        return false;
    if (template1 != nullptr) {
        if (!CompareTemplates(template1, template2, false, flag))
            return false;
        // This prepares template1's parameters for the type comparison and NullTemplateParameters
        // takes it back, so no return may come between the two.
        SetTemplateParametersForTemplate(template1, template2);
    }
    // Conversion functions have no parameters to differ in, so their types are compared whole. For
    // other functions the result type plays no part: int f(int) and void f(int) are equal here.
    bool equal = kind == ObFunConv ? bool(EQTypes(type1, type2, nullptr))
                                   : int(CompareParameterTypes(type1, type2, nullptr)) == 0;
    if (template1 != nullptr)
        NullTemplateParameters(template1, false);
    return equal;
}

bool EQFunctions(SmallObject *f1, SmallObject *f2) {
    if (f1->kind != f2->kind)
        return false;
    return EQFunctions(f1->kind, getType(f1), getType(f2), getTmplPar(f1), getTmplPar(f2), false);
}

SmallObject *FindBaseClass(SmallObject *cls, SmallObject *base, int limit) {
    BlockTables *block = getClassLocals(cls);
    if (block == nullptr)
        return nullptr;
    int bases = getClassNumBase(cls);
    // With 3 bases, a limit of -1 or 5 becomes 3, 2 stays 2, and 0 searches nothing.
    if (limit < 0 || limit >= bases)
        limit = bases;
    // The base entries stand first in the class block, so an index below the number of bases
    // reaches them and no ordinary member.
    for (int i = 0; i < limit && i < GiveBlockSize(block); ++i) {
        SmallObject *entry = GiveObjectByNum(i, block);
        if (entry == nullptr)
            continue;
        // A base is entered either as a stub, whose type names the class, or as the class object
        // itself. A stub without a type gets TT_FUND, which fails the test below.
        if (entry->kind == ObBaseStub) {
            TypeElem *type = getBaseStubType(entry);
            TypeTag tag = type != nullptr ? NUM(type, true) : TT_FUND;
            if ((tag == TT_CLASS || tag == TT_INST) && OBJ(type) == base)
                return entry;
        } else if (sameClass(entry, base)) {
            return entry;
        }
    }
    return nullptr;
}

} // namespace QOR::FEC
