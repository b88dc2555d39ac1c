// Tests of the base-class records: the table of pairs, subobject counts, offsets and paths, and
// the access with which a base is reached.
#include "compiler/kvfront/members/tests/MembersFixture.h"

// What the driver links for these layers: the pass number, the external names of run-time support
// objects, which these tests never make, and the steps of templates, operator functions, debug
// entries, local objects and labels that the declarations call, which meet none of them here.
namespace kvfront {
int CompilerPass = 1;
void MangleObject(Object) {}
void SetLabelName(const char *, Object) {}
void NameWithClass(Object, Object) {}
void EndTemplateParams() {}
bool MemberOfOwnScopeOwner(Object) { return false; }
int32_t CompareForDeduction(TypeChain, TypeChain) { return 0; }
int CheckOperatorFunction(Object) { return 0; }
char *NewLabelName() { return SaveString("L0"); }
} // namespace kvfront

namespace {

using namespace kvfront;
using kvfront::testing_members::MembersTest;

TEST_F(MembersTest, CountsTellDiamondsFromVirtualBases) {
    // struct A; struct B : A; struct C : A; struct D : B, C;
    Object a = makeClass("A");
    Object b = makeClass("B");
    derive(b, a);
    Object c = makeClass("C");
    derive(c, a);
    Object d = makeClass("D");
    derive(d, b);
    derive(d, c);
    // struct VB : virtual A; struct VC : virtual A; struct VD : VB, VC;
    Object vb = makeClass("VB");
    derive(vb, a, PublicAccess, true);
    Object vc = makeClass("VC");
    derive(vc, a, PrivateAccess, true);
    Object vd = makeClass("VD");
    derive(vd, vb);
    derive(vd, vc);
    // struct M : A, VB: A once directly and once through the virtual base of VB.
    Object m = makeClass("M");
    derive(m, a);
    derive(m, vb);
    for (Object cls : {d, vd, m})
        layoutOf(cls);
    struct Case {
        Object derived, base;
        int publicOnly, nonVirtualOnly;
        int32_t expected;
    };
    const Case cases[] = {
        {d, a, 0, 0, 2},   {d, b, 0, 0, 1},  {d, a, 1, 1, 2},   {d, d, 0, 0, 1},
        {vd, a, 0, 0, -1}, {vd, a, 0, 1, 0}, {vd, a, 1, 0, -1}, {vd, vb, 0, 0, 1},
        {vc, a, 1, 0, 0},  {m, a, 0, 0, 2},  {a, d, 0, 0, 0},
    };
    for (const Case &k : cases)
        EXPECT_EQ(k.expected, BaseCount(k.derived, k.base, k.publicOnly, k.nonVirtualOnly))
            << getName(k.derived) << " " << getName(k.base) << " " << k.publicOnly
            << k.nonVirtualOnly;
    EXPECT_TRUE(HasAccessRecord(a, d));
    EXPECT_FALSE(HasAccessRecord(d, a));
}

TEST_F(MembersTest, OffsetsAndPathsFollowTheBaseLists) {
    // struct X (64 bits); struct V : X (32 own); struct B (64); struct D : B, X2, virtual V;
    Object x = makeClass("X", 64);
    Object v = makeClass("V");
    derive(v, x);
    Object b = makeClass("B", 64);
    Object x2 = makeClass("X2", 96);
    Object d = makeClass("D");
    derive(d, b);
    derive(d, x2);
    derive(d, v, PublicAccess, true);
    ClassLayout *layout = layoutOf(d);
    // B at 0, X2 at 64, own members at 160, the virtual-base pointer at 192, V at 224.
    ASSERT_NE(nullptr, layout->vbasePointer);
    EXPECT_EQ(192, getOffset(layout->vbasePointer));
    EXPECT_EQ(64, BaseOffset(d, x2));
    EXPECT_EQ(224, BaseOffset(d, v));
    EXPECT_EQ(224, BaseOffset(d, x)); // X at 0 inside V
    EXPECT_EQ(0, BaseOffset(d, d));
    EXPECT_EQ(-1, BaseOffset(b, x));
    struct Case {
        Object base;
        int32_t triple[3];
    };
    const Case cases[] = {
        {x2, {-1, -1, 64}},
        {v, {192, 0, 0}},
        {x, {192, 0, 0}},
        {d, {-1, -1, 0}},
    };
    for (const Case &k : cases) {
        int32_t triple[3] = {7, 7, 7};
        cg_get_class_access(triple, d, k.base, 1);
        EXPECT_EQ(k.triple[0], triple[0]) << getName(k.base);
        EXPECT_EQ(k.triple[1], triple[1]) << getName(k.base);
        EXPECT_EQ(k.triple[2], triple[2]) << getName(k.base);
    }
    int32_t plain[3];
    cg_get_class_access(plain, d, v, 0);
    EXPECT_EQ(-1, plain[0]);
    EXPECT_EQ(224, plain[2]);
    Object field = member(x, "f", PublicAccess, nullptr, 32);
    MemberAccessPath(plain, d, field);
    EXPECT_EQ(192, plain[0]);
    EXPECT_EQ(32, plain[2]);
    printed();
    cg_get_class_access(plain, b, x, 1);
    EXPECT_EQ(-1, plain[2]);
    EXPECT_NE(std::string::npos,
              printed().find("(internal) NULL class find  in cg_get_class_access() function"));
}

TEST_F(MembersTest, PathAccessTakesTheFirstBaseThatReaches) {
    // struct A; class P : private A; class Q : protected A; struct R : P, A2 : public A...
    Object a = makeClass("A");
    Object p = makeClass("P");
    derive(p, a, PrivateAccess);
    Object q = makeClass("Q");
    derive(q, a, ProtectedAccess);
    Object r = makeClass("R");
    derive(r, p); // A is private in P: not reachable through it
    derive(r, q); // protected through Q
    Object s = makeClass("S");
    derive(s, q, PrivateAccess);
    for (Object cls : {p, q, r, s})
        layoutOf(cls);
    EXPECT_EQ(PrivateAccess, BasePathAccess(p, a));
    EXPECT_EQ(ProtectedAccess, BasePathAccess(q, a));
    EXPECT_EQ(ProtectedAccess, BasePathAccess(r, a));
    EXPECT_EQ(PrivateAccess, BasePathAccess(s, a));
    EXPECT_EQ(PublicAccess, BasePathAccess(r, r));
    EXPECT_EQ(Unreachable, BasePathAccess(a, r));
    // A is reached twice from R, on no public path.
    EXPECT_EQ(2, BaseCount(r, a, 0, 0));
    EXPECT_EQ(0, BaseCount(r, a, 1, 0));
}

TEST_F(MembersTest, PairsWithTheSameKeyAreToldApartByTheirBlocks) {
    // The key adds the two blocks' addresses, so (E1, D1) and (E2, D2) share it when
    // E2 = E1 + D1 - D2. The entries' blocks are only compared, never read.
    Object d1 = makeClass("D1");
    Object d2 = makeClass("D2");
    static Cell far[4];
    auto fake = [](uintptr_t address) { return reinterpret_cast<Block>(address); };
    uintptr_t e1 = reinterpret_cast<uintptr_t>(&far[0]) + (1u << 20);
    uintptr_t e2 =
        e1 + reinterpret_cast<uintptr_t>(getBlock(d1)) - reinterpret_cast<uintptr_t>(getBlock(d2));
    Object entry1 = derive(d1, makeClass("E1"));
    setBlock(entry1, fake(e1));
    Object entry2 = derive(d2, makeClass("E2"));
    setBlock(entry2, fake(e2));
    AddAccessPair(d1);
    AddAccessPair(d2);
    AddAccessPair(d1); // a pair is made once
    BaseRecord *r1 = FindAccessRecord(entry1, d1);
    BaseRecord *r2 = FindAccessRecord(entry2, d2);
    ASSERT_NE(nullptr, r1);
    ASSERT_NE(nullptr, r2);
    EXPECT_NE(r1, r2);
    EXPECT_EQ(r1->key, r2->key);
    EXPECT_EQ(getBlock(d2), r2->derived);
    EXPECT_EQ(nullptr, FindAccessRecord(entry1, d2));
    EXPECT_EQ(nullptr, FindAccessRecord(entry2, d1));
}

} // namespace
