// Tests of the relations between classes and objects: the base/derived closure on small
// hierarchies, final overriders and member numbering, type comparison, class walks, friends and
// template questions.

#include "compiler/tree/BaseDerived.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/Overriders.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeCompare.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <vector>

namespace QOR::IRI {
namespace {

using testing::TreeTest;

class RelationsTest : public TreeTest {
protected:
    static SmallObject *named(ObModeE kind, const char *name) {
        SmallObject *o = makeObject(kind);
        o->ident = name != nullptr ? find_in_hash(name, true) : nullptr;
        return o;
    }

    static SmallObject *makeClass(const char *name) {
        SmallObject *cls = named(ObClass, name);
        setClassMode(cls, CM_CLASS);
        InitClass(cls);
        setClassType(cls, createClassType(cls));
        return cls;
    }

    // Adds a base entry (a copy of the base's object) to derived and records the pair.
    static SmallObject *derive(SmallObject *derived, SmallObject *base) {
        SmallObject *entry = DuplicateObjectToBlock(getClassLocals(derived), base);
        setClassQuasiInjected(entry, true);
        incClassNumBase(derived);
        add_base_derived(base, derived);
        return entry;
    }

    static SmallObject *member(SmallObject *cls, ObModeE kind, const char *name) {
        SmallObject *o = ReserveObject(getClassLocals(cls), kind);
        o->ident = name != nullptr ? find_in_hash(name, true) : nullptr;
        return o;
    }

    static int records() {
        int n = 0;
        BDHashElem **heads = TTT::get_ttt()->getBaseDerivedBuckets();
        std::vector<BDHashElem *> stack(heads, heads + BASE_DERIVED_BUCKETS);
        while (!stack.empty()) {
            BDHashElem *e = stack.back();
            stack.pop_back();
            if (e == nullptr)
                continue;
            ++n;
            stack.push_back(e->higher);
            stack.push_back(e->lower);
        }
        return n;
    }
};

TEST_F(RelationsTest, ClosureOfTheBaseRelation) {
    SmallObject *a = makeClass("A");
    SmallObject *b = makeClass("B");
    SmallObject *d = makeClass("D");
    derive(b, a);
    derive(d, b);
    EXPECT_TRUE(is_base_derived(b, d));
    EXPECT_TRUE(is_base_derived(a, d));
    EXPECT_FALSE(is_base_derived(d, b));
    EXPECT_FALSE(is_base_derived(d, d));
    EXPECT_EQ(records(), 3);
    add_base_derived(b, d);
    EXPECT_EQ(records(), 3);

    // A record starts with its layout fields zeroed or unknown.
    BDHashElem *e = find_base_derived(a, d);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->staticOffset, 0);
    EXPECT_EQ(e->valueOffset, 0);
    EXPECT_EQ(e->publicAccess, 0);
    EXPECT_EQ(e->vtOffset, -1);
    EXPECT_EQ(e->nonVirtualOffset, -1);
    EXPECT_EQ(e->vbPtrOffset, -1);
    EXPECT_EQ(e->vbPtrOwner, nullptr);
    EXPECT_FALSE(isSubVirtualBase(a, d));

    EXPECT_EQ(get_vt_offset(d, d), 0);
    EXPECT_EQ(get_vt_offset(d, a), -1);
    EXPECT_EQ(check_class_unambigous(d, d, 1, 0), 1);
    EXPECT_EQ(check_class_unambigous(d, d, 1, 1), 0);
    e->unambiguity[0] = 1;
    e->unambiguity[2] = 1;
    e->unambiguity[3] = 2;
    EXPECT_TRUE(public_unambigous_base(d, a));
    EXPECT_EQ(check_class_unambigous(d, a, 1, 1), 2);
}

TEST_F(RelationsTest, DiamondsAndVirtualBases) {
    SmallObject *a = makeClass("A");
    SmallObject *b1 = makeClass("B1");
    SmallObject *b2 = makeClass("B2");
    SmallObject *d = makeClass("D");
    derive(b1, a);
    derive(b2, a);
    derive(d, b1);
    derive(d, b2);
    EXPECT_EQ(records(), 5); // (A,B1) (A,B2) (B1,D) (B2,D) and one (A,D)

    auto *repr = static_cast<ClassRepresentation *>(place_forever(sizeof(ClassRepresentation)));
    auto *entry = static_cast<BaseClassEntry *>(place_forever(sizeof(BaseClassEntry)));
    entry->base = a;
    repr->virtualBases = entry;
    SetRepr(d, repr);
    EXPECT_TRUE(isVirtualBase(a, d));
    EXPECT_FALSE(isVirtualBase(b1, d));
    find_base_derived(a, d)->vbPtrOffset = 8;
    EXPECT_TRUE(isSubVirtualBase(a, d));

    setClassForward(d, 1);
    EXPECT_EQ(int_check_class_public(d, a, nullptr), int(AC_INACCESSIBLE));
}

TEST_F(RelationsTest, EqualHashesAndLoadedRecords) {
    SmallObject *a = makeClass("A");
    SmallObject *b = makeClass("B");
    // The hash adds the two blocks, so the pair and its reverse share it.
    ASSERT_EQ(bd_hash(a, b), bd_hash(b, a));
    auto load = [](SmallObject *base, SmallObject *derived) {
        auto *r = new (AllocTTT) BDHashElem();
        r->base = getBlock(base);
        r->derived = getBlock(derived);
        r->valueOffset = 77; // not in the stored form
        r->vbPtrOffset = 5;
        r->staticOffset = 12;
        add_base_derived(r);
        return r;
    };
    BDHashElem *ab = load(a, b);
    BDHashElem *ba = load(b, a);
    EXPECT_EQ(find_base_derived(a, b), ab);
    EXPECT_EQ(find_base_derived(b, a), ba);
    EXPECT_EQ(ab->staticOffset, 12);
    EXPECT_EQ(ab->valueOffset, 0);
    EXPECT_EQ(ab->vbPtrOffset, -1);
    load(a, b);
    EXPECT_EQ(find_base_derived(a, b), ab);
}

TEST_F(RelationsTest, OverridersAndMemberNumbers) {
    SmallObject *b = makeClass("B");
    SmallObject *d = makeClass("D");
    derive(d, b);
    SmallObject *f = member(b, ObFunMemb, "f");
    InitFunction(f, 0, b);
    setIndexVT(f, 2);
    EXPECT_EQ(find_overriding_vf(d, d, f), f); // no table needed

    auto *repr = static_cast<ClassRepresentation *>(place_forever(sizeof(ClassRepresentation)));
    repr->virtualTable = new (AllocTTT) ClassVirtualTable();
    std::vector<SmallObject *> overriders;
    for (int i = 0; i < 6; ++i) {
        overriders.push_back(makeObject(ObFunMemb));
        repr->virtualTable->slots.push_back({f, overriders.back()});
    }
    SetRepr(d, repr);
    find_base_derived(b, d)->vtOffset = 3;
    EXPECT_EQ(find_overriding_vf(d, b, f), overriders[5]);

    // Two bases, a static member, an unnamed and a named bit field, x and the table pointer.
    SmallObject *c = makeClass("C");
    derive(c, b);
    derive(c, makeClass("E"));
    SmallObject *s = member(c, ObVarMemb, "s");
    setVarMembStorage(s, ST_STATIC);
    member(c, ObBitField, nullptr);
    SmallObject *bits = member(c, ObBitField, "b");
    SmallObject *x = member(c, ObVarMemb, "x");
    member(c, ObVarMemb, "_vtbl");
    EXPECT_EQ(enumerate_members(c), 3);
    EXPECT_EQ(getClassIndex(GiveObjectByNum(1, getClassLocals(c))), 1);
    EXPECT_EQ(getBitFieldIndex(bits), 2);
    EXPECT_EQ(getVarMembIndex(x), 3);

    // The walk meets C as a namespace member and as D's base entry's class, and visits it once.
    BlockTables *scope = CreateBlockTables(nullptr, false);
    SetObjectByNum(0, scope, c);
    SetObjectByNum(1, scope, d);
    MMF::StackAlloc alloc(TTT::get_ttt()->getAlloc()->getPool(), true, 4096);
    VisitedObjects visited{MMF::Allocator<SmallObject *, MMF::StackAlloc>(alloc)};
    doAddOverriders(scope, visited);
    EXPECT_EQ(visited.count(c), 1u);
    EXPECT_EQ(visited.count(b), 1u);
}

TEST_F(RelationsTest, TypeComparison) {
    TypeElem *i = fundamental(TP_INT);
    SmallObject *p = named(ObTypedef, "P");
    SmallObject *q = named(ObTypedef, "Q");
    SmallObject *a = makeClass("A");
    SmallObject *sameA = makeObject(ObClass);
    CopyObject(sameA, a);
    auto fn = [&](TypeElem *ret, Linkage link, bool isConst, Node **defs) -> TypeElem * {
        Btype pars[1] = {i};
        return addFunType(1, ret, pars, defs, false, isConst, false, link, 0, RQ_NONE, nullptr);
    };
    Node **defaults = new (AllocTTT) Node *[1] { CreateNode(N_INTEGER) };
    Node *qualified = CreateNode(N_QUAL);
    struct Case {
        const char *what;
        TypeElem *a, *b;
        int equal;
    };
    const Case cases[] = {
        {"same reference", addPtr(i), addPtr(i), 1},
        {"const differs", addConst(i), i, 0},
        {"pointer and array of unknown bound", addPtr(i), addArray(i, 0), 1},
        {"array of unknown bound and pointer", addArray(i, 0), addPtr(i), 1},
        {"pointer and array of 3", addPtr(i), addArray(i, 3), 0},
        {"arrays of 3", addArray(addConst(i), 3), addArray(addConst(i), 3), 1},
        {"arrays of 3 and 4", addArray(i, 3), addArray(i, 4), 0},
        {"variable-length arrays", addArray(i, CreateNode(N_DATA_REF)),
         addArray(i, CreateNode(N_DATA_REF)), 1},
        {"classes of one block", createClassType(a, 1), createClassType(sameA, 2), 1},
        {"linkage only", fn(i, LK_CPP, false, nullptr), fn(i, LK_C, false, nullptr), 1},
        {"default arguments only", fn(i, LK_CPP, false, nullptr), fn(i, LK_CPP, false, defaults),
         1},
        {"const function", fn(i, LK_CPP, false, nullptr), fn(i, LK_CPP, true, nullptr), 0},
        {"template parameters", getTypeType(p), getTypeType(q), 1},
        {"named type against parameter", add_qual_type(qualified), getTypeType(p), 1},
        {"parameter against named type", getTypeType(p), add_qual_type(qualified), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EQTypesTTT(c.a, c.b), c.equal);
    }
    TypeElem *ri = fn(i, LK_CPP, false, nullptr);
    TypeElem *rc = fn(fundamental(TP_CHAR), LK_CPP, false, nullptr);
    EXPECT_EQ(CompareParameterTypesTTT(ri, rc), 0);
    EXPECT_FALSE(CompareFunctionsTTT(ri, rc));
    EXPECT_EQ(CompareParameterTypesTTT(ri, fn(i, LK_CPP, true, nullptr)), 2);
    EXPECT_EQ(CompareExplicitParameterTypesTTT(ri, fn(i, LK_CPP, true, nullptr)), 0);
}

TEST_F(RelationsTest, Overriding) {
    SmallObject *base = makeClass("Base");
    SmallObject *derived = makeClass("Derived");
    SmallObject *other = makeClass("Other");
    derive(derived, base);
    BDHashElem *e = find_base_derived(base, derived);
    e->unambiguity[0] = 1;
    auto memberFn = [&](ObModeE kind, const char *name, TypeElem *ret, int pars) {
        SmallObject *f = named(kind, name);
        Btype list[1] = {fundamental(TP_INT)};
        TypeElem *t =
            addFunType(pars, ret, list, nullptr, false, false, false, LK_CPP, 0, RQ_NONE, nullptr);
        if (kind == ObFunMemb)
            setFunMembType(f, t);
        else
            setFunConvType(f, t);
        return f;
    };
    auto ptrTo = [](SmallObject *cls) -> TypeElem * { return addPtr(getClassType(cls)); };
    SmallObject *g = memberFn(ObFunMemb, "g", ptrTo(base), 0);
    EXPECT_EQ(vFunCompareTTT(memberFn(ObFunMemb, "g", ptrTo(derived), 0), g), 1);
    EXPECT_EQ(vFunCompareTTT(memberFn(ObFunMemb, "g", ptrTo(other), 0), g), -1);
    EXPECT_EQ(vFunCompareTTT(memberFn(ObFunMemb, "g", ptrTo(derived), 1), g), 0);
    SmallObject *dtor = memberFn(ObFunMemb, "~D", fundamental(TP_VOID), 0);
    SmallObject *baseDtor = memberFn(ObFunMemb, "~B", fundamental(TP_VOID), 0);
    setFunMembCtorDtor(dtor, 2);
    setFunMembCtorDtor(baseDtor, 2);
    EXPECT_EQ(vFunCompareTTT(dtor, baseDtor), 1);
    SmallObject *toInt = memberFn(ObFunConv, "operator", fundamental(TP_INT), 0);
    SmallObject *toChar = memberFn(ObFunConv, "operator", fundamental(TP_CHAR), 0);
    EXPECT_EQ(vFunCompareTTT(toInt, toChar), 0);
}

TEST_F(RelationsTest, ClassWalks) {
    SmallObject *cls = makeClass("C");
    derive(cls, makeClass("B1"));
    derive(cls, makeClass("B2"));
    std::vector<SmallObject *> members = {member(cls, ObVarMemb, "x"), member(cls, ObFunMemb, "f"),
                                          member(cls, ObVarMemb, "y")};
    auto walk = [&](IterationKindsE kind) {
        std::vector<SmallObject *> seen;
        for (ClassIterator it(cls, kind); *it != nullptr; ++it)
            seen.push_back(*it);
        return seen;
    };
    EXPECT_EQ(walk(IK_MEMBERS), members);
    EXPECT_EQ(walk(IK_DIRECT_BASES).size(), 2u);
    EXPECT_EQ(walk(IK_ALL).size(), 5u);
    EXPECT_TRUE(walk(IK_BASES).size() == 2u);
    EXPECT_TRUE(ClassIterator(makeClass("Empty"), IK_DIRECT_BASES).operator*() == nullptr);

    static int tested;
    tested = 0;
    auto count = [](SmallObject *) {
        ++tested;
        return true;
    };
    EXPECT_EQ(ProcessClass(cls, 1, count), 1);
    EXPECT_EQ(tested, 3);
    ReserveObject(getClassLocals(cls), ObFormPar);
    member(cls, ObVarMemb, "z");
    tested = 0;
    EXPECT_EQ(ProcessClass(cls, 1, count), 0);
    EXPECT_EQ(tested, 3); // stopped at the parameter, before z
    EXPECT_EQ(ProcessClass(cls, 3, count), 1);
    EXPECT_EQ(ProcessClass(cls, 2, nullptr), 1);
}

TEST_F(RelationsTest, Friends) {
    SmallObject *cls = makeClass("C");
    SmallObject *first = makeClass("F1");
    EXPECT_EQ(getClassNumFriends(cls), 0);
    AddClassFriends(first, cls);
    AddClassFriends(makeClass("F2"), cls);
    EXPECT_EQ(getClassNumFriends(cls), 2);
    EXPECT_EQ(getClassFriend(cls, 1), first);

    // The member function's block starts with its implicit object parameter.
    SmallObject *f = member(cls, ObFunMemb, "f");
    InitFunction(f, 1, cls);
    setFunMembType(f, addFunType(0, fundamental(TP_VOID), nullptr, nullptr, false, false, false,
                                 LK_CPP, 0, RQ_NONE, nullptr));
    FormFriend(f, first, cls, false);
    FormFriend(f, first, cls, false);
    EXPECT_EQ(getFriends(f), 1);
    EXPECT_TRUE(sameClass(getFriend(f, 1), first));
    SetFriends(cls);
    EXPECT_EQ(getFriends(f), 2);

    // The table grows past its first room and past the old cap of 4096, in order.
    SmallObject *crowded = makeClass("Crowded");
    SmallObject *second = makeClass("Second");
    for (int i = 0; i < 5000; ++i)
        AddClassFriends(i % 3 == 0 ? second : first, crowded);
    EXPECT_EQ(getClassNumFriends(crowded), 5000);
    for (int i : {1, FRIEND_TABLE_ROOM, FRIEND_TABLE_ROOM + 1, 4096, 4097, 5000})
        EXPECT_TRUE(sameClass(getClassFriend(crowded, i), (i - 1) % 3 == 0 ? second : first)) << i;
    EXPECT_EQ(getClassFriend(crowded, 5001), nullptr);
}

TEST_F(RelationsTest, TemplatesAndLocality) {
    SmallObject *ns = named(ObNamsp, "N");
    SmallObject *cls = makeClass("C");
    setMembOwner(cls, ns);
    SmallObject *x = member(cls, ObVarMemb, "x");
    setVarMembOwner(x, cls);
    EXPECT_FALSE(isLocalEntity(x));
    SmallObject *fun = named(ObFun, "f");
    SmallObject *local = named(ObVar, "v");
    setMembOwner(local, fun);
    EXPECT_TRUE(isLocalEntity(local));
    // A class of the unit's outermost block is global; one of a function's block is local.
    SmallObject *unit = named(ObCmpd, nullptr);
    SmallObject *global = makeClass("G");
    setMembOwner(global, unit);
    EXPECT_FALSE(isLocalEntity(global));
    SmallObject *body = named(ObCmpd, nullptr);
    setMembOwner(body, fun);
    SmallObject *inner = makeClass("L");
    setMembOwner(inner, body);
    EXPECT_TRUE(isLocalEntity(inner));

    BlockTables *scope = CreateBlockTables(nullptr, false);
    ReserveObject(scope, ObVar);
    SmallObject *header = ReserveObject(scope, ObTemplPars);
    SmallObject *par = ReserveObject(scope, ObTypedef);
    setTemplParsOwnBlock(header, scope);
    setTemplParsOwnInd(header, 1);
    setTemplParsNumPars(header, 1);
    EXPECT_EQ(GetTemplateParameter(header, 1), par);
    EXPECT_EQ(GetTemplateParameter(header, 2), nullptr);
    setClassTmplPar(cls, header);
    EXPECT_TRUE(isTemplate(cls));
    EXPECT_EQ(GetTemplateParameters(cls), 1);

    BlockTables *target = CreateBlockTables(nullptr, false);
    SmallObject *copy = CopyTemplateHeader(header, target);
    EXPECT_EQ(getTemplParsOwnInd(copy), 0);
    EXPECT_EQ(getTemplParsOwnBlock(copy), target);
    SmallObject *parCopy = GiveObjectByNum(1, target);
    EXPECT_EQ(getMembOwner(parCopy), copy);
    EXPECT_TRUE(isTemplateTypeParameter(parCopy));
    EXPECT_EQ(parCopy->hidden, parCopy);

    setNumStatics(12);
    EXPECT_EQ(getNumStatics(), 12);
}

} // namespace
} // namespace QOR::IRI
