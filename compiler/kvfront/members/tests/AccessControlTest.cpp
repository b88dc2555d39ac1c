// Tests of the access checks: members reached through public, protected and private bases,
// the protected rule, friends of classes and functions, and the access steps of declarations.
#include "compiler/kvfront/members/tests/MembersFixture.h"

#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/tables/Lookup.h"

namespace {

using namespace kvfront;
using kvfront::testing_members::MembersTest;

class AccessTest : public MembersTest {
protected:
    // Runs the check from inside the scopes given, outermost first.
    static bool allowedFrom(std::initializer_list<Object> scopes, Object m, Object objectClass) {
        for (Object s : scopes)
            PushScope(s);
        bool allowed = AccessAllowed(m, objectClass);
        for (size_t i = 0; i < scopes.size(); ++i)
            PopScope();
        return allowed;
    }
};

TEST_F(AccessTest, MembersAreReachedThroughTheBasesAccess) {
    // class B { int priv; protected: int prot; public: int pub; };
    Object b = makeClass("B");
    Object priv = member(b, "priv", PrivateAccess);
    Object prot = member(b, "prot", ProtectedAccess);
    Object pub = member(b, "pub", PublicAccess);
    Object unsaid = member(b, "unsaid", NoAccess);
    Object dpub = makeClass("DPub");
    derive(dpub, b, PublicAccess);
    Object dprot = makeClass("DProt");
    derive(dprot, b, ProtectedAccess);
    Object dpriv = makeClass("DPriv");
    derive(dpriv, b, PrivateAccess);
    struct Case {
        Object cls, m;
        int32_t expected;
    };
    const Case reached[] = {
        {b, priv, PrivateAccess},         {dpub, priv, Unreachable},
        {dpub, prot, ProtectedAccess},    {dpub, pub, PublicAccess},
        {dpub, unsaid, NoAccess},         {dprot, pub, ProtectedAccess},
        {dprot, unsaid, ProtectedAccess}, {dpriv, pub, PrivateAccess},
        {dpriv, prot, PrivateAccess},     {dpriv, priv, Unreachable},
    };
    for (const Case &k : reached)
        EXPECT_EQ(k.expected, MemberAccessIn(k.cls, k.m)) << getName(k.cls) << " " << getName(k.m);

    // Inside DPriv its private base's public members are usable, the base's private ones not;
    // outside, a public member of a private base is refused through a DPriv object.
    EXPECT_TRUE(allowedFrom({dpriv}, pub, dpriv));
    EXPECT_FALSE(allowedFrom({dpriv}, priv, dpriv));
    EXPECT_FALSE(allowedFrom({}, pub, dpriv));
    EXPECT_TRUE(allowedFrom({}, pub, dpub));
    EXPECT_FALSE(allowedFrom({}, prot, dpub));
    EXPECT_TRUE(allowedFrom({}, unsaid, b));
}

TEST_F(AccessTest, ProtectedMembersNeedAnObjectOfTheUsingClass) {
    // class A { protected: int x; }; class B : public A; class C : public A;
    Object a = makeClass("A");
    Object x = member(a, "x", ProtectedAccess);
    Object b = makeClass("B");
    derive(b, a);
    Object c = makeClass("C");
    derive(c, a);
    Object bf = memberFunction(b, "f", PublicAccess);
    EXPECT_TRUE(allowedFrom({b, bf}, x, b));
    EXPECT_FALSE(allowedFrom({b, bf}, x, c)); // a sibling's object
    EXPECT_FALSE(allowedFrom({b, bf}, x, a)); // an object of the base itself
    EXPECT_TRUE(allowedFrom({b, bf}, x, nullptr));
    EXPECT_EQ(0, ProtectedAllowed(a, b, b));
    EXPECT_EQ(Unreachable, ProtectedAllowed(a, c, b));
    EXPECT_EQ(Unreachable, ProtectedAllowed(b, a, b));
}

TEST_F(AccessTest, FriendsOfTheMembersClassAreLetIn) {
    // class A { friend class F; friend void g(); int s; };
    Object a = makeClass("A");
    Object s = member(a, "s", PrivateAccess);
    Object f = makeClass("F");
    Object other = makeClass("G");
    AddClassFriend(f, a);
    EXPECT_TRUE(allowedFrom({f}, s, a));
    EXPECT_FALSE(allowedFrom({other}, s, a));
    // A class that A names as its friend is not A's friend the other way round.
    Object t = member(f, "t", PrivateAccess);
    EXPECT_FALSE(allowedFrom({a}, t, f));

    // A function that A befriends holds a copy of A behind its parameters.
    Object g = makeFunction(6, "g", SimpleType(tpVoid), {});
    CopyObjectHere(a);
    CopyObject(getBlock(g), a);
    setFriends(g);
    Object h = makeFunction(6, "h", SimpleType(tpVoid), {});
    EXPECT_TRUE(allowedFrom({g}, s, a));
    EXPECT_FALSE(allowedFrom({h}, s, a));
}

TEST_F(AccessTest, RefusalsReportTheMembersAccess) {
    Object a = makeClass("A");
    Object p = member(a, "p", PrivateAccess);
    Object q = member(a, "q", ProtectedAccess);
    Object implicit = memberFunction(a, "A", PrivateAccess);
    setObjByte(implicit, MemberImplicitByte, 1);
    printed();
    CheckAccess(p, nullptr, a);
    CheckAccess(q, nullptr, a);
    CheckAccess(implicit, nullptr, a);
    std::string out = printed();
    EXPECT_NE(std::string::npos, out.find("private member `int A::p' is not accessible")) << out;
    EXPECT_NE(std::string::npos, out.find("protected member `int A::q' is not accessible")) << out;
    EXPECT_EQ(2, ErrorCount);
}

TEST_F(AccessTest, MemberSectionsGiveAccessToTheirOwnDeclarationsOnly) {
    Object a = makeClass("A");
    PushScope(a);
    Object first = DeclareObject(FindOrAddName("first"), 3);
    SetAccess(PrivateAccess);
    Object second = DeclareObject(FindOrAddName("second"), 3);
    Object third = DeclareObject(FindOrAddName("third"), 3);
    SetAccess(PublicAccess);
    PopScope();
    EXPECT_EQ(PrivateAccess, getAccess(first));
    EXPECT_EQ(PublicAccess, getAccess(second));
    EXPECT_EQ(PublicAccess, getAccess(third));
}

TEST_F(AccessTest, ClassEndChecksConstantsReferencesAndAccessDeclarations) {
    Object unrelated = makeClass("U");
    Object um = member(unrelated, "um", PublicAccess);
    Object b = makeClass("B");
    Object bm = member(b, "bm", ProtectedAccess);
    Object c = makeClass("C");
    derive(c, b);
    member(c, "k", PrivateAccess, chain({tpConst, tpInt}));
    member(c, "vk", PrivateAccess, chain({tpVolatile, tpConst, tpInt}));
    member(c, "r", PrivateAccess, chain({tpReference, tpInt}));
    member(c, "v", PrivateAccess, chain({tpVolatile, tpInt}));
    XDepr = 0;
    PushScope(c);
    AccessDeclaration(bm);
    AccessDeclaration(um);
    PopScope();
    printed();
    CheckClassEnd(c);
    std::string out = printed();
    for (const char *text : {"constant member `k' in class without constructors",
                             "constant member `vk' in class without constructors",
                             "member `r' of reference type in class without constructors",
                             "cannot use `U' in access modifier inside `C'"})
        EXPECT_NE(std::string::npos, out.find(text)) << text << "\n" << out;
    EXPECT_EQ(std::string::npos, out.find("`v'")) << out;
    EXPECT_EQ(std::string::npos, out.find("`B'")) << out;
    Object declared = LookupInBlock(getBlock(c), nullptr, FindOrAddName("bm"), 0);
    ASSERT_NE(nullptr, declared);
    EXPECT_EQ(24, objKind(declared));
    EXPECT_EQ(bm, cellPtr<Cell>(declared, 5));

    // With a constructor the same members are accepted.
    setObjByte(c, 25, 1);
    CheckClassEnd(c);
    EXPECT_EQ(std::string::npos, printed().find("constant member"));
}

TEST_F(AccessTest, AccessDeclarationsClashWithMembersOfTheirName) {
    Object b = makeClass("B");
    Object f = memberFunction(b, "f", PublicAccess);
    Object d = makeClass("D");
    derive(d, b);
    member(d, "f", PublicAccess);
    XDepr = 1;
    printed();
    PushScope(d);
    AccessDeclaration(f);
    PopScope();
    std::string out = printed();
    EXPECT_NE(std::string::npos, out.find("multiple declaration of `f' in D")) << out;
    EXPECT_NE(std::string::npos, out.find("access declarations are deprecated")) << out;
}

TEST_F(AccessTest, DeferredChecksJudgeFromTheDeclaredFunction) {
    Object a = makeClass("A");
    Object hidden = member(a, "hidden", PrivateAccess);
    setStorage(hidden, 3); // a static member: named without an object
    Object mf = memberFunction(a, "mf", PublicAccess);
    Object free = makeFunction(6, "other", SimpleType(tpVoid), {});
    printed();
    DeferAccessCheck(hidden);
    CheckDeferredAccess(mf);
    EXPECT_EQ(0, ErrorCount);
    DeferAccessCheck(hidden);
    CheckDeferredAccess(free);
    EXPECT_NE(std::string::npos, printed().find("private member `int A::hidden'"));
    // The list was emptied: nothing is checked twice.
    CheckDeferredAccess(free);
    EXPECT_EQ(1, ErrorCount);
}

} // namespace
