// Access control over classes built in the test: private members seen from nested and unrelated
// classes, the protected rule through objects of sibling classes, friends of derived classes,
// the accessibility of bases, and checks that wait for a trial or for the end of a declaration.

#include "compiler/front/semantics/AccessRights.h"
#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/ChipTreeFixture.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QOR::FEC::testing {
namespace {

using namespace IRI;

std::vector<NestAccess> postponed;

class AccessRightsTest : public ChipTreeTest {
protected:
    void SetUp() override {
        ChipTreeTest::SetUp();
        InitAccessRights();
        AlStructValue = SZINT[0];
        savedPassNo = PassNo;
        PassNo = 2;
        postponed.clear();
        savedHook = parserQueries.postponeAccessCheck;
        parserQueries.postponeAccessCheck = [](NestAccess *a, Node *, bool, Node *) {
            postponed.push_back(*a);
        };
    }
    void TearDown() override {
        parserQueries.postponeAccessCheck = savedHook;
        postpone = false;
        PassNo = savedPassNo;
        SetContext(nullptr);
        ChipTreeTest::TearDown();
    }

    static SmallObject *makeClass(const char *name, SmallObject *owner = nullptr) {
        SmallObject *cls = makeObject(ObClass);
        cls->ident = find_in_hash(name, true);
        setClassMode(cls, CM_CLASS);
        InitClass(cls);
        setClassType(cls, createClassType(cls));
        setClassAlign(cls, AlStructValue);
        setClassOwner(cls, owner);
        return cls;
    }
    static SmallObject *member(SmallObject *cls, const char *name, Access access,
                               StorageE storage = ST_MEMBER) {
        SmallObject *m = ReserveObject(getClassLocals(cls), ObVarMemb);
        m->ident = find_in_hash(name, true);
        setVarMembType(m, getFundamentalType(TP_INT));
        setVarMembStorage(m, storage);
        setVarMembAccess(m, access);
        setVarMembOwner(m, cls);
        return m;
    }
    // Base entries come before the members: derive before adding any.
    static void derive(SmallObject *derived, SmallObject *base, Access access) {
        SmallObject *entry = DuplicateObjectToBlock(getClassLocals(derived), base);
        setClassAccess(entry, access);
        setClassQuasiInjected(entry, true);
        incClassNumBase(derived);
        add_base_derived(base, derived);
        // The bases of the base are bases of derived as well.
        BlockTables *block = getClassLocals(base);
        for (int i = 0; i < getClassNumBase(base); ++i)
            add_base_derived(GiveObjectByNum(i, block), derived);
    }
    // Checks the member from inside cls (null: from namespace scope); answers the diagnostics.
    std::string check(SmallObject *m, SmallObject *cls, SmallObject *naming, SmallObject *object) {
        SetContext(cls);
        const int answer = CheckAccessRights(m, nullptr, naming, object);
        std::string out = host.take();
        EXPECT_EQ(answer != 0, out.empty()) << out;
        return out;
    }

    int32_t savedPassNo = 0;
    void (*savedHook)(NestAccess *, Node *, bool, Node *) = nullptr;
};

// Private members: seen from the class itself and from classes nested in it, not from an
// unrelated class or from namespace scope.
TEST_F(AccessRightsTest, PrivateMembersAreSeenFromInsideOnly) {
    SmallObject *x = makeClass("X");
    SmallObject *p = member(x, "p", AC_PRIVATE);
    SmallObject *q = member(x, "q", AC_PUBLIC);
    SmallObject *nested = makeClass("N", x);
    SmallObject *other = makeClass("O");
    EXPECT_EQ(check(p, x, x, x), "");
    EXPECT_EQ(check(p, nested, x, x), "");
    EXPECT_EQ(check(q, other, x, x), "");
    EXPECT_NE(check(p, other, x, x).find("error 0268: private member 'p' is not accessible"),
              std::string::npos);
    EXPECT_NE(check(p, nullptr, x, nullptr).find("error 0268"), std::string::npos);
}

// A protected member is used by a derived class through its own objects; through an object of
// the base or of a sibling class it is not, unless the member is static.
TEST_F(AccessRightsTest, ProtectedRuleNeedsAnObjectOfTheUsingClass) {
    SmallObject *b = makeClass("B");
    SmallObject *d = makeClass("D");
    derive(d, b, AC_PUBLIC);
    SmallObject *e = makeClass("E");
    derive(e, b, AC_PUBLIC);
    SmallObject *pr = member(b, "pr", AC_PROTECTED);
    SmallObject *st = member(b, "st", AC_PROTECTED, ST_STATIC);
    SmallObject *hidden = member(b, "hidden", AC_PRIVATE);
    EXPECT_EQ(check(pr, d, d, d), "");
    EXPECT_EQ(check(pr, d, b, d), "");
    EXPECT_NE(check(pr, d, b, b).find("protected member 'pr'"), std::string::npos);
    EXPECT_NE(check(pr, d, e, e).find("error 0268"), std::string::npos);
    EXPECT_EQ(check(st, d, e, e), "");
    EXPECT_NE(check(hidden, d, d, d).find("private member 'hidden'"), std::string::npos);
    EXPECT_NE(check(pr, nullptr, d, d).find("error 0268"), std::string::npos);
}

// A friend of a derived class uses the public and protected members it inherits, not the base's
// private ones; a friend of the base uses them all.
TEST_F(AccessRightsTest, FriendsOfDerivedAndBaseClasses) {
    SmallObject *b = makeClass("B");
    SmallObject *d = makeClass("D");
    derive(d, b, AC_PUBLIC);
    SmallObject *pub = member(b, "pub", AC_PUBLIC);
    SmallObject *pro = member(b, "pro", AC_PROTECTED);
    SmallObject *pri = member(b, "pri", AC_PRIVATE);
    SmallObject *own = member(d, "own", AC_PRIVATE);
    SmallObject *f = makeClass("F");
    AddClassFriends(d, f); // D declares F a friend
    EXPECT_EQ(check(pub, f, d, d), "");
    EXPECT_EQ(check(pro, f, d, d), "");
    EXPECT_EQ(check(own, f, d, d), "");
    EXPECT_NE(check(pri, f, d, d).find("private member 'pri'"), std::string::npos);
    SmallObject *g = makeClass("G");
    AddClassFriends(b, g); // B declares G a friend
    EXPECT_EQ(check(pri, g, b, b), "");
    EXPECT_NE(check(own, g, d, d).find("error 0268"), std::string::npos);
}

// Members inherited through a private base are private in the derived class; through a
// protected base they are protected.
TEST_F(AccessRightsTest, AccessThroughBasesOfEachKind) {
    SmallObject *a = makeClass("A");
    SmallObject *viaPrivate = makeClass("P");
    derive(viaPrivate, a, AC_PRIVATE);
    SmallObject *viaProtected = makeClass("Q");
    derive(viaProtected, a, AC_PROTECTED);
    SmallObject *x = member(a, "x", AC_PUBLIC);
    EXPECT_EQ(CheckInClass(viaPrivate, x), int(AC_PRIVATE));
    EXPECT_EQ(CheckInClass(viaProtected, x), int(AC_PROTECTED));
    EXPECT_EQ(CheckInClass(makeClass("Z"), x), int(AC_INACCESSIBLE));
    EXPECT_EQ(check(x, viaPrivate, viaPrivate, viaPrivate), "");
    EXPECT_NE(check(x, nullptr, viaPrivate, viaPrivate).find("public member 'x'"),
              std::string::npos);
    EXPECT_NE(check(x, nullptr, viaProtected, viaProtected).find("error 0268"), std::string::npos);
    EXPECT_EQ(check(x, nullptr, a, a), "");
}

// A base is accessible as a base of a derived class along a public path from anywhere, along a
// private one only from the derived class and its friends.
TEST_F(AccessRightsTest, BaseClassAccessibility) {
    SmallObject *a = makeClass("A");
    SmallObject *pub = makeClass("Pub");
    derive(pub, a, AC_PUBLIC);
    SmallObject *pri = makeClass("Pri");
    derive(pri, a, AC_PRIVATE);
    SmallObject *friendOfPri = makeClass("F");
    AddClassFriends(pri, friendOfPri);
    do_class_offsets(pub);
    do_class_offsets(pri);
    struct Row {
        SmallObject *derived;
        SmallObject *point;
        int accessible;
    };
    for (const Row &row : {Row{pub, nullptr, 1}, Row{pri, nullptr, 0}, Row{pri, pri, 1},
                           Row{pri, friendOfPri, 1}, Row{pri, pub, 0}}) {
        SetContext(row.point);
        EXPECT_EQ(check_class_accessible(row.derived, a) != 0, row.accessible != 0)
            << getObIdent(row.derived);
    }
}

// During a trial parse a check is handed to the trial record and counts as accessible; a member
// named through an enumeration is never checked.
TEST_F(AccessRightsTest, PostponedChecksCountAsAccessible) {
    SmallObject *x = makeClass("X");
    SmallObject *p = member(x, "p", AC_PRIVATE);
    postpone = true;
    EXPECT_NE(CheckAccessRights(p, nullptr, x, x), 0);
    postpone = false;
    ASSERT_EQ(postponed.size(), 1U);
    EXPECT_EQ(postponed[0].member, p);
    EXPECT_EQ(host.take(), "");
    SmallObject *e = makeObject(ObEnum);
    EXPECT_NE(CheckAccessRights(p, nullptr, e, nullptr), 0);
    EXPECT_EQ(host.take(), "");
}

// Checks that wait for the end of a declaration run then, under the declared entity as context:
// a private member of X named in a declaration of X's member is accessible.
TEST_F(AccessRightsTest, WaitingChecksRunUnderTheDeclaredContext) {
    SmallObject *x = makeClass("X");
    SmallObject *p = member(x, "p", AC_PRIVATE);
    SmallObject *m = ReserveObject(getClassLocals(x), ObFunMemb);
    InitFunction(m, 0, x);
    ASSERT_EQ(getMembOwner(m), x);
    add_nested_access_list(p, x, nullptr);
    SetContext(nullptr);
    free_nested_access_list(m);
    EXPECT_EQ(host.take(), "");
    add_nested_access_list(p, x, nullptr);
    free_nested_access_list(nullptr);
    EXPECT_NE(host.take().find("error 0268"), std::string::npos);
    free_nested_access_list(nullptr);
    EXPECT_EQ(host.take(), "");
}

// The access lists of templates: a function, member function, conversion function or class keeps
// its list in the module's map, a parameter or data member in its attribute; each request for
// the same entity answers the same list and makes it current. Other kinds have none.
TEST_F(AccessRightsTest, EachEntityKeepsOneAccessList) {
    SmallObject *x = makeClass("X");
    SmallObject *fn = makeObject(ObFun);
    SmallObject *par = makeObject(ObFormPar);
    SmallObject *data = member(x, "d", AC_PUBLIC);
    SmallObject *var = makeObject(ObVar);
    EXPECT_EQ(getAccessList(fn), nullptr);
    for (SmallObject *o : {x, fn, par, data}) {
        Node *list = createAccessList(o, false);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Type(list), N_ACCESS_CHECK_LIST);
        EXPECT_EQ(getCurrentAccessList(), list);
        EXPECT_EQ(getAccessList(o), list);
        EXPECT_EQ(createAccessList(o, false), list);
    }
    EXPECT_EQ(getFormParAccessList(par), getAccessList(par));
    EXPECT_EQ(getVarMembAccessList(data), getAccessList(data));
    EXPECT_NE(getAccessList(x), getAccessList(fn));
    EXPECT_EQ(createAccessList(nullptr, false), getAccessList(data));
    EXPECT_EQ(createAccessList(var, false), nullptr);
    EXPECT_EQ(getCurrentAccessList(), nullptr);
    InitAccessRights();
    EXPECT_EQ(getAccessList(fn), nullptr);
}

// A list stored for a display level is current again once the class scopes above it are left;
// block scopes have no list of their own and take the one of the level below them.
TEST_F(AccessRightsTest, TheListOfALevelComesBackWithIt) {
    InitNames();
    InitLookUp();
    StartTables();
    SmallObject *x = makeClass("X");
    SmallObject *fn = makeObject(ObFun);
    AddScope(x);
    Node *classList = createAccessList(x, true);
    NewScope(ObCmpd, nullptr, 0);
    Node *fnList = createAccessList(fn, false);
    EXPECT_EQ(getCurrentAccessList(), fnList);
    setAccessListByLevel();
    EXPECT_EQ(getCurrentAccessList(), classList);
    // Leaving a nested class's scope makes the enclosing class's list current again.
    SmallObject *inner = makeClass("I", x);
    AddScope(inner);
    EXPECT_NE(createAccessList(inner, true), classList);
    RemoveScope(false);
    EXPECT_EQ(getCurrentAccessList(), classList);
    // The class's level takes the function's list.
    RemoveScope(false);
    createAccessList(fn, false);
    setLevelAccessList();
    createAccessList(x, false);
    setAccessListByLevel();
    EXPECT_EQ(getCurrentAccessList(), fnList);
    RemoveScope(false);
}

// A check recorded with a template holds the use's position, the member and the naming class,
// and its list cell the object's class; replaying it decides the access then. During a trial
// parse the check goes to the trial record with its list instead.
TEST_F(AccessRightsTest, RecordedChecksReplayWithTheirClasses) {
    SmallObject *x = makeClass("X");
    SmallObject *p = member(x, "p", AC_PRIVATE);
    SmallObject *other = makeClass("O");
    SmallObject *tmpl = makeObject(ObFun);
    Node *list = createAccessList(tmpl, false);
    Node *use = CreateNode(N_DATA_REF);
    use->pos.file = -1;
    use->pos.line = 7;
    use->pos.col = 3;
    addToTemplateAccessList(p, x, other, use, nullptr);
    Node *entry = Right(list);
    ASSERT_NE(entry, nullptr);
    Node *check = Down(entry);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(Type(check), N_ACCESS_CHECK);
    EXPECT_EQ(Semantic(check), p);
    EXPECT_EQ(Reserve(check), x);
    EXPECT_EQ(Reserve(entry), other);
    EXPECT_EQ(check->pos.line, 7);
    EXPECT_EQ(host.take(), "");

    SetContext(x);
    EXPECT_NE(checkAccessNode(entry, check), 0);
    EXPECT_EQ(host.take(), "");
    SetContext(other);
    host.nodes.emplace(check, FTB::SourcePos(0, check->pos.line, check->pos.col));
    EXPECT_EQ(checkAccessNode(entry, check), 0);
    EXPECT_NE(host.take().find("(7, 3): error 0268: private member 'p' is not accessible"),
              std::string::npos);

    postpone = true;
    addToTemplateAccessList(p, x, nullptr, use, nullptr);
    postpone = false;
    ASSERT_EQ(postponed.size(), 1U);
    EXPECT_EQ(postponed[0].member, p);
    EXPECT_EQ(Right(entry), nullptr);
    // A node appended to the check list follows the recorded check.
    Node *extra = CreateNode(N_ACCESS_CHECK);
    addToTemplateCheckList(extra, list);
    ASSERT_NE(Right(entry), nullptr);
    EXPECT_EQ(Down(Right(entry)), extra);
}

} // namespace
} // namespace QOR::FEC::testing
