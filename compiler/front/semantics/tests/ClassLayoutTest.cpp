// The class layout over classes built in the test: the offsets of members and bit-fields, the
// sharing of bit-field units, unions, padding, empty classes, base subobjects and the aggregate
// mark, on the chip's types (one 32-bit unit per char and int, two per long long).

#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/ChipTreeFixture.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace QOR::FEC::testing {
namespace {

using namespace IRI;

class ClassLayoutTest : public ChipTreeTest {
protected:
    void SetUp() override {
        ChipTreeTest::SetUp();
        AlStructValue = SZINT[0];
    }

    static SmallObject *makeClass(const char *name, ClassMode mode = CM_STRUCT) {
        SmallObject *cls = makeObject(ObClass);
        cls->ident = find_in_hash(name, true);
        setClassMode(cls, mode);
        InitClass(cls);
        setClassType(cls, createClassType(cls));
        setClassAlign(cls, AlStructValue);
        return cls;
    }
    static SmallObject *member(SmallObject *cls, const char *name, TypeElem *type) {
        SmallObject *m = ReserveObject(getClassLocals(cls), ObVarMemb);
        m->ident = find_in_hash(name, true);
        setVarMembType(m, type);
        setVarMembStorage(m, ST_MEMBER);
        setVarMembAccess(m, AC_PUBLIC);
        setVarMembOwner(m, cls);
        return m;
    }
    static SmallObject *bitField(SmallObject *cls, const char *name, TypeElem *type, int width) {
        SmallObject *b = ReserveObject(getClassLocals(cls), ObBitField);
        b->ident = name != nullptr ? find_in_hash(name, true) : nullptr;
        setBitFieldType(b, type);
        setBitFieldSize(b, width);
        setBitFieldAccess(b, AC_PUBLIC);
        setBitFieldOwner(b, cls);
        return b;
    }
    static void derive(SmallObject *derived, SmallObject *base) {
        SmallObject *entry = DuplicateObjectToBlock(getClassLocals(derived), base);
        setClassAccess(entry, AC_PUBLIC);
        setClassQuasiInjected(entry, true);
        incClassNumBase(derived);
        add_base_derived(base, derived);
    }
    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }
};

// Bit-fields of one type share a unit while they fit; a zero width, a unit that is full or an
// ordinary member closes it.
TEST_F(ClassLayoutTest, BitFieldsShareUnitsUntilClosed) {
    SmallObject *s = makeClass("S");
    SmallObject *a = bitField(s, "a", t(TP_INT), 3);
    SmallObject *b = bitField(s, "b", t(TP_INT), 5);
    bitField(s, nullptr, t(TP_INT), 0);
    SmallObject *c = bitField(s, "c", t(TP_INT), 30);
    SmallObject *d = bitField(s, "d", t(TP_INT), 4);
    SmallObject *e = member(s, "e", t(TP_CHAR));
    EXPECT_EQ(do_class_offsets(s), 4 * 32);
    EXPECT_EQ(getBitFieldOffset(a), 0);
    EXPECT_EQ(getBitFieldOffset(b), 3);
    EXPECT_EQ(getBitFieldUnitOffset(a), 0);
    EXPECT_EQ(getBitFieldUnitOffset(b), 0);
    EXPECT_EQ(getBitFieldUnitOffset(c), 32);
    EXPECT_EQ(getBitFieldOffset(c), 32);
    EXPECT_EQ(getBitFieldUnitOffset(d), 64);
    EXPECT_EQ(getBitFieldOffset(d), 64);
    EXPECT_EQ(getVarMembOffset(e), 96);
    EXPECT_TRUE(IsAggregateClass(s));
    EXPECT_EQ(host.take(), "");
}

// A bit-field wider than its type is cut to the type's size with warning 387.
TEST_F(ClassLayoutTest, WideBitFieldIsCut) {
    SmallObject *s = makeClass("W");
    SmallObject *w = bitField(s, "w", t(TP_INT), 40);
    EXPECT_EQ(do_class_offsets(s), 32);
    EXPECT_EQ(getBitFieldSize(w), 32);
    EXPECT_NE(host.take().find("warning 0387"), std::string::npos);
}

// Members are aligned to their types, the size is rounded to the largest alignment; in a union
// every member lies at 0 and the size is the largest member's.
TEST_F(ClassLayoutTest, PaddingAndUnions) {
    SmallObject *s = makeClass("P");
    SmallObject *c = member(s, "c", t(TP_CHAR));
    SmallObject *ll = member(s, "ll", t(TP_LLONG));
    SmallObject *i = member(s, "i", t(TP_INT));
    EXPECT_EQ(do_class_offsets(s), 6 * 32);
    EXPECT_EQ(getVarMembOffset(c), 0);
    EXPECT_EQ(getVarMembOffset(ll), 64);
    EXPECT_EQ(getVarMembOffset(i), 128);
    int32_t ir = 0, size = 0, align = 0;
    ASSERT_EQ(get_sizes(getClassType(s), &ir, &size, &align), 1);
    EXPECT_EQ(size, 6 * 32);
    EXPECT_EQ(align, 64);

    SmallObject *u = makeClass("U", CM_UNION);
    SmallObject *x = member(u, "x", t(TP_INT));
    SmallObject *y = member(u, "y", t(TP_LLONG));
    SmallObject *z = bitField(u, "z", t(TP_INT), 3);
    EXPECT_EQ(do_class_offsets(u), 64);
    EXPECT_EQ(getVarMembOffset(x), 0);
    EXPECT_EQ(getVarMembOffset(y), 0);
    EXPECT_EQ(getBitFieldOffset(z), 0);
}

// A structure member is laid out first, and a class is laid out once.
TEST_F(ClassLayoutTest, NestedClassesAndEmptyClasses) {
    SmallObject *inner = makeClass("I");
    member(inner, "a", t(TP_CHAR));
    member(inner, "b", t(TP_LLONG));
    SmallObject *outer = makeClass("O");
    SmallObject *c = member(outer, "c", t(TP_CHAR));
    SmallObject *i = member(outer, "i", getClassType(inner));
    EXPECT_EQ(do_class_offsets(outer), 6 * 32);
    EXPECT_EQ(getVarMembOffset(c), 0);
    EXPECT_EQ(getVarMembOffset(i), 64);
    EXPECT_EQ(do_class_offsets(inner), 4 * 32);
    EXPECT_EQ(GiveRepr(inner), GiveRepr(inner));

    SmallObject *empty = makeClass("E");
    EXPECT_EQ(do_class_offsets(empty), SZCHAR[0]);
    SmallObject *gnuEmpty = makeClass("G");
    setFeature(161, true);
    EXPECT_EQ(do_class_offsets(gnuEmpty), 0);
}

// Base subobjects come before the members; a class with a base is no aggregate.
TEST_F(ClassLayoutTest, BasesComeFirst) {
    SmallObject *a = makeClass("A");
    member(a, "x", t(TP_INT));
    SmallObject *b = makeClass("B");
    member(b, "y", t(TP_LLONG));
    SmallObject *d = makeClass("D");
    derive(d, a);
    derive(d, b);
    SmallObject *z = member(d, "z", t(TP_INT));
    EXPECT_EQ(do_class_offsets(d), 6 * 32);
    ClassRepresentation *repr = GiveRepr(d);
    ASSERT_NE(repr, nullptr);
    ASSERT_NE(repr->directBases, nullptr);
    EXPECT_EQ(int(repr->directBases->words[0]), 0);
    ASSERT_NE(repr->directBases->next, nullptr);
    EXPECT_EQ(int(repr->directBases->next->words[0]), 64);
    EXPECT_EQ(getVarMembOffset(z), 128);
    EXPECT_FALSE(IsAggregateClass(d));
}

// A member whose end lies past the 32-bit range of bit offsets is reported, not wrapped.
TEST_F(ClassLayoutTest, TooLargeIsReported) {
    TypeElem *huge = getFundamentalType(TP_LLONG);
    // A class measured as 2^30 bits; three members of it end past 2^31.
    SmallObject *inner = makeClass("Chunk");
    member(inner, "v", huge);
    LayoutRecord *r = static_cast<LayoutRecord *>(GiveRepr(inner));
    ASSERT_NE(r, nullptr);
    setTypeSize(getClassType(inner), 1 << 30);
    r->size = r->nonVirtualSize = 1 << 30;
    SmallObject *wide = makeClass("Wide");
    for (int i = 0; i < 3; ++i) {
        std::string name = "w" + std::to_string(i);
        member(wide, name.c_str(), getClassType(inner));
    }
    EXPECT_EQ(do_class_offsets(wide), -1);
    EXPECT_NE(host.take().find("error 0844"), std::string::npos);
}

} // namespace
} // namespace QOR::FEC::testing

namespace QOR::FEC::testing {
namespace {

// The base/derived records a layout fills: a base reached through two bases counts twice, a base
// reached through a private base has private access, and the offsets follow the subobjects.
TEST_F(ClassLayoutTest, BaseRecordsCountPathsAndAccess) {
    SmallObject *a = makeClass("A");
    member(a, "x", t(TP_INT));
    SmallObject *b1 = makeClass("B1");
    derive(b1, a);
    member(b1, "y", t(TP_INT));
    SmallObject *b2 = makeClass("B2");
    derive(b2, a);
    member(b2, "z", t(TP_INT));
    SmallObject *d = makeClass("D");
    derive(d, b1);
    derive(d, b2);
    setClassAccess(GiveObjectByNum(1, getClassLocals(d)), AC_PRIVATE);
    EXPECT_EQ(do_class_offsets(d), 4 * 32);
    EXPECT_EQ(check_class_unambigous(d, a, 0, 0), 2);
    EXPECT_EQ(check_class_unambigous(d, b1, 0, 0), 1);
    EXPECT_EQ(find_base_derived(b1, d)->publicAccess, int(AC_PUBLIC));
    EXPECT_EQ(find_base_derived(b2, d)->publicAccess, int(AC_PRIVATE));
    EXPECT_EQ(find_base_derived(a, d)->publicAccess, int(AC_PUBLIC));
    EXPECT_EQ(get_static_offset(d, b2), 64);
    EXPECT_EQ(get_nonvirt_offset(d, b2), 64);
    EXPECT_EQ(get_nonvirt_offset(d, a), 0);
    EXPECT_EQ(isDirectBase(b2, d), GiveObjectByNum(1, getClassLocals(d)));
    EXPECT_EQ(isDirectBase(a, d), nullptr);
}

} // namespace
} // namespace QOR::FEC::testing

namespace QOR::FEC::testing {
namespace {

// Base-specifiers: a union cannot derive, a base named twice, an incomplete base and a union as
// base are reported and not added; a base also reached through another base is error 198.
TEST_F(ClassLayoutTest, BaseSpecifiersAreChecked) {
    SmallObject *a = makeClass("A");
    setClassForward(a, 0);
    SmallObject *u = makeClass("U", CM_UNION);
    AddClassScope(u, AC_PUBLIC, 0, a, false);
    EXPECT_NE(host.take().find("error 0545"), std::string::npos);
    EXPECT_EQ(getClassNumBase(u), 0);

    SmallObject *d = makeClass("D");
    AddClassScope(d, AC_NONE, 0, a, false);
    EXPECT_EQ(host.take(), "");
    AddClassScope(d, AC_PUBLIC, 0, a, false);
    EXPECT_NE(host.take().find("error 0023"), std::string::npos);
    SmallObject *incomplete = makeClass("I");
    setClassForward(incomplete, 1);
    AddClassScope(d, AC_PUBLIC, 0, incomplete, false);
    EXPECT_NE(host.take().find("error 0022"), std::string::npos);
    setClassForward(u, 0);
    AddClassScope(d, AC_PUBLIC, 0, u, false);
    EXPECT_NE(host.take().find("error 0269"), std::string::npos);
    EXPECT_EQ(getClassNumBase(d), 1);
    // Without an access keyword a struct's base is public, a class's private.
    EXPECT_EQ(getClassAccess(GiveObjectByNum(0, getClassLocals(d))), AC_PUBLIC);
    SmallObject *c = makeClass("C", CM_CLASS);
    AddClassScope(c, AC_NONE, 0, a, false);
    EXPECT_EQ(getClassAccess(GiveObjectByNum(0, getClassLocals(c))), AC_PRIVATE);

    SmallObject *b = makeClass("B");
    AddClassScope(b, AC_PUBLIC, 0, a, false);
    CheckInheritance(b);
    setClassForward(b, 0);
    SmallObject *e = makeClass("E");
    AddClassScope(e, AC_PUBLIC, 0, a, false);
    AddClassScope(e, AC_PUBLIC, 0, b, false);
    CheckInheritance(e);
    EXPECT_NE(host.take().find("error 0198"), std::string::npos);
}

// The table offset of a base is taken from the node that holds it; a base past the primary part
// of D's primary base moves by the number of D's own new virtual functions, one before it does
// not; classes without tables keep -1.
TEST_F(ClassLayoutTest, TableOffsetsOfBasesFollowThePrimaryPart) {
    SmallObject *a = makeClass("A");
    SmallObject *b = makeClass("B");
    SmallObject *p = makeClass("P");
    derive(p, a);
    derive(p, b);
    SmallObject *d = makeClass("D");
    derive(d, p);
    add_base_derived(a, d);
    add_base_derived(b, d);
    do_class_offsets(d);
    EXPECT_EQ(find_base_derived(b, d)->vtOffset, -1);
    // A's two entries form P's primary part, B's follow at 2; D adds one function of its own.
    ClassVirtualTable tables[4];
    tables[0].second = 2;
    tables[1].second = 1;
    tables[2].second = 2;
    tables[3].second = 3;
    GiveRepr(a)->virtualTable = &tables[0];
    GiveRepr(b)->virtualTable = &tables[1];
    GiveRepr(p)->virtualTable = &tables[2];
    GiveRepr(d)->virtualTable = &tables[3];
    find_base_derived(a, p)->vtOffset = 0;
    find_base_derived(b, p)->vtOffset = 2;
    GiveRepr(d)->directBases->words[2] = 0;
    fill_base_derived3(d);
    EXPECT_EQ(find_base_derived(p, d)->vtOffset, 0);
    EXPECT_EQ(find_base_derived(a, d)->vtOffset, 0);
    EXPECT_EQ(find_base_derived(b, d)->vtOffset, 3);
    GiveRepr(a)->virtualTable = nullptr;
    find_base_derived(a, d)->vtOffset = -1;
    fill_base_derived3(d);
    EXPECT_EQ(find_base_derived(a, d)->vtOffset, -1);
    for (SmallObject *cls : {a, b, p, d})
        GiveRepr(cls)->virtualTable = nullptr;
}

} // namespace
} // namespace QOR::FEC::testing

namespace QOR::FEC::testing {
namespace {

// A diamond through a virtual base: each class reached only by virtual derivation keeps a pointer
// to the shared base after its members, the most derived class reuses the pointer inside its
// first base on the way, and the shared base lies once, after everything else.
TEST_F(ClassLayoutTest, VirtualBasesLieOnceAfterEverythingElse) {
    SmallObject *a = makeClass("A");
    member(a, "a", t(TP_INT));
    SmallObject *sides[2] = {makeClass("B"), makeClass("C")};
    for (SmallObject *side : sides) {
        derive(side, a);
        setClassVirtual(GiveObjectByNum(0, getClassLocals(side)), true);
        member(side, "m", t(TP_INT));
    }
    SmallObject *d = makeClass("D");
    derive(d, sides[0]);
    derive(d, sides[1]);
    add_base_derived(a, d);
    SmallObject *dm = member(d, "d", t(TP_INT));
    // B: m, the pointer to A, then A.
    EXPECT_EQ(do_class_offsets(sides[0]), 3 * 32);
    EXPECT_EQ(find_base_derived(a, sides[0])->vbPtrOffset, 32);
    EXPECT_EQ(get_static_offset(sides[0], a), 64);
    // D: B, C, d, then the one A; A's pointer is B's.
    EXPECT_EQ(do_class_offsets(d), 6 * 32);
    EXPECT_EQ(getVarMembOffset(dm), 4 * 32);
    BDHashElem *shared = find_base_derived(a, d);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->vbPtrOffset, 32);
    EXPECT_EQ(shared->vbPtrOwner, GiveObjectByNum(0, getClassLocals(d)));
    EXPECT_EQ(get_static_offset(d, a), 5 * 32);
    EXPECT_EQ(get_nonvirt_offset(d, a), -1);
    EXPECT_EQ(check_class_unambigous(d, a, 0, 0), 1);
    ClassRepresentation *repr = GiveRepr(d);
    ASSERT_NE(repr->virtualBases, nullptr);
    EXPECT_EQ(repr->virtualBases->next, nullptr);
    EXPECT_EQ(int(repr->virtualBases->words[0]), 5 * 32);
}

} // namespace
} // namespace QOR::FEC::testing
