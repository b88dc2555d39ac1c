// Lookup verdicts on scopes and objects built directly: hidden names, classes and their bases,
// ambiguous members in a stable order, using-directives and C linkage, and locals of an
// enclosing function.

#include "compiler/front/semantics/tests/SemanticsFixture.h"

namespace QOR::FEC::testing {
namespace {

// Places objects in scopes by hand and asks the search functions for them, checking the object
// answered together with the side results. FindId works from the open scopes, FindMemberInt from a
// class and its bases, and FindInOrdinalBlockInt from one namespace and those it nominates. They
// tell of failure by a null answer and the out count, where 2 means ambiguity, while FindMember
// and FindInOrdinalBlock also issue the diagnostic. Further results live in shared state, such as
// LastCheckResult, ambObject1 and the origins, so a test has to read them before its next search.
class LookUpTest : public SemanticsTest {
protected:
    // Clears out before the search, so that a count left by an earlier call cannot satisfy a
    // check. With checkLocal set, the search also reports automatic variables of an enclosing
    // function.
    SmallObject *find(const char *name, int kind, int &out,
                      TTTVector<SmallObject *> *functions = nullptr, bool checkLocal = false) {
        out = 0;
        return FindId(id(name), kind, out, false, functions, checkLocal, nullptr);
    }
    // Linkage is set explicitly because lookup through nominated namespaces treats C and C++
    // linkage differently.
    static SmallObject *function(const char *name, BlockTables *block) {
        SmallObject *f = declare(ObFun, name, block);
        setFunLinkage(f, LK_CPP);
        return f;
    }
};

// The class and the variable share one scope. A general or ordinary search answers the variable,
// and only a class search reaches past it to S; a label search accepts neither.
TEST_F(LookUpTest, ClassNamesHideBehindOrdinaryNames) {
    SmallObject *s = makeClass("S");
    SmallObject *v = variable("S", nullptr, ST_NAMESPACE_DEFINITION);
    struct Case {
        int kind;
        SmallObject *expected;
    } cases[] = {
        {SK_ANY, v}, {SK_ORDINARY, v}, {SK_CLASS, s}, {SK_CLASS_ONLY, s}, {SK_LABEL, nullptr}};
    for (const Case &c : cases) {
        int out = 0;
        EXPECT_EQ(find("S", c.kind, out), c.expected) << c.kind;
    }
    // Alone, the structure is found by a general search too.
    SmallObject *t = makeClass("T");
    int out = 0;
    EXPECT_EQ(find("T", SK_ANY, out), t);
}

// SK_CLASS looks through a typedef to its class and leaves the typedef itself as the origin.
// SK_CLASS_ONLY does not look through, and a typedef of int has no class to lead to; in both cases
// the typedef comes back with V_STOP, which callers must tell apart from the V_ACCEPT of a normal
// hit.
TEST_F(LookUpTest, TypedefsAgainstClassSearches) {
    SmallObject *cls = makeClass("C");
    SmallObject *alias = declare(ObTypedef, "A");
    setTypedefType(alias, getClassType(cls));
    SmallObject *number = declare(ObTypedef, "N");
    setTypedefType(number, getFundamentalType(TP_INT));
    int out = 0;
    EXPECT_EQ(find("A", SK_CLASS, out), cls);
    EXPECT_EQ(getOriginTypedef(), alias);
    // A typedef that ends the search is answered with the verdict that says so.
    EXPECT_EQ(find("A", SK_CLASS_ONLY, out), alias);
    EXPECT_EQ(LastCheckResult, V_STOP);
    EXPECT_EQ(find("N", SK_CLASS, out), number);
    EXPECT_EQ(LastCheckResult, V_STOP);
    EXPECT_EQ(find("N", SK_ORDINARY, out), number);
    EXPECT_EQ(LastCheckResult, V_ACCEPT);
}

TEST_F(LookUpTest, HiddenAndInnerObjectsAreNotFound) {
    SmallObject *older = variable("x", nullptr, ST_EXTERN);
    SmallObject *newer = variable("x", nullptr, ST_EXTERN);
    // A non-null value here hides the object. The search then has to answer the older x of the
    // same scope, not give up on the name.
    setObHidden(newer, newer);
    EXPECT_EQ(FindAnyInScope(global(), id("x")), older);
    // A null name or a null block is a valid question with the answer null.
    EXPECT_EQ(FindAnyInScope(global(), nullptr), nullptr);
    EXPECT_EQ(FindAnyInScope(nullptr, id("x")), nullptr);
}

// The search tries the class before its bases: Derived::m hides Base::m, while k, missing in
// Derived, is answered from Base.
TEST_F(LookUpTest, MembersThroughBases) {
    SmallObject *base = makeClass("Base");
    SmallObject *inBase = member(base, "m");
    SmallObject *onlyInBase = member(base, "k");
    SmallObject *derived = makeClass("Derived");
    addBase(derived, base);
    SmallObject *inDerived = member(derived, "m");
    int out = 0;
    EXPECT_EQ(FindMemberInt(getClassLocals(derived), id("m"), SK_ANY, out, false, true), inDerived);
    EXPECT_EQ(FindMemberInt(getClassLocals(derived), id("k"), SK_ANY, out, false, true),
              onlyInBase);
    EXPECT_EQ(FindMemberInt(getClassLocals(base), id("m"), SK_ANY, out, false, true), inBase);
    // The base's own name names the base inside the derived class.
    EXPECT_EQ(FindMemberInt(getClassLocals(derived), id("Base"), SK_CLASS, out, false, true), base);
    // Unlike FindMemberInt, this entry issues the error itself, and it names the class the search
    // began in.
    EXPECT_EQ(FindMember(derived, id("zz"), nullptr, false, true, SK_ANY), nullptr);
    EXPECT_NE(shown().find("error 0197: 'zz' is not a member of 'Derived'"), std::string::npos);
}

// The order of the candidates must not depend on how the bases are listed, or the diagnostic would
// change with it.
TEST_F(LookUpTest, AmbiguousMembersAreNamedInCreationOrder) {
    // B1 is created before B2 but named second among the bases, so the walk meets B2's member
    // first; the candidates still come in creation order.
    SmallObject *b1 = makeClass("B1");
    SmallObject *m1 = member(b1, "m");
    SmallObject *b2 = makeClass("B2");
    SmallObject *m2 = member(b2, "m");
    SmallObject *d = makeClass("D");
    addBase(d, b2);
    addBase(d, b1);
    int out = 0;
    EXPECT_EQ(FindMemberInt(getClassLocals(d), id("m"), SK_ANY, out, false, true), nullptr);
    EXPECT_EQ(out, 2);
    // Both candidates are read before the FindMember call below, which runs the same search again.
    EXPECT_EQ(ambObject1, m1);
    EXPECT_EQ(ambObject2, m2);
    EXPECT_EQ(FindMember(d, id("m"), nullptr, false, true, SK_ANY), nullptr);
    EXPECT_NE(shown().find("error 0191: Ambiguity between 'm' and 'm'"), std::string::npos);
}

TEST_F(LookUpTest, DerivedMemberDominatesSharedBase) {
    // Top <- Left, Top <- Right, Left and Right <- Bottom; Left redeclares m. Reached through
    // Right, Top::m is a second path that does not pass Left, so m stays ambiguous.
    SmallObject *top = makeClass("Top");
    member(top, "m");
    SmallObject *left = makeClass("Left");
    addBase(left, top);
    SmallObject *leftM = member(left, "m");
    SmallObject *right = makeClass("Right");
    addBase(right, top);
    SmallObject *bottom = makeClass("Bottom");
    // Nothing marks Top as shared here, so Bottom holds two Top subobjects. Left::m hides only the
    // one below Left, and the other m, reached through Right, competes with it.
    addBase(bottom, left);
    addBase(bottom, right);
    int out = 0;
    EXPECT_EQ(FindMemberInt(getClassLocals(bottom), id("m"), SK_ANY, out, false, true), nullptr);
    EXPECT_EQ(out, 2);
    // Through Left alone the derived member wins.
    SmallObject *single = makeClass("Single");
    addBase(single, left);
    EXPECT_EQ(FindMemberInt(getClassLocals(single), id("m"), SK_ANY, out, false, true), leftM);
}

TEST_F(LookUpTest, DominatingMemberIsTheOriginOfTheLookup) {
    // Top a virtual base of Left and Right (one subobject, as the class code counts a virtual
    // base), Left redeclares m: Left::m dominates, and the lookup's origin is Left::m even
    // though the scan of Right met Top::m after it.
    SmallObject *top = makeClass("Top");
    member(top, "m");
    SmallObject *left = makeClass("Left");
    addBase(left, top);
    SmallObject *leftM = member(left, "m");
    SmallObject *right = makeClass("Right");
    addBase(right, top);
    SmallObject *bottom = makeClass("Bottom");
    addBase(bottom, left);
    addBase(bottom, right);
    // Marks Top as a single subobject of Bottom. The record looked up here describes Top within
    // Bottom, so both bases must have been added first. Without the mark this is the hierarchy of
    // the test before, with out at 2 and a null answer.
    find_base_derived(top, bottom)->unambiguity[0] = 1;
    int out = 0;
    clearOriginTypedef();
    EXPECT_EQ(FindMemberInt(getClassLocals(bottom), id("m"), SK_ANY, out, false, true), leftM);
    EXPECT_EQ(out, 1);
    // The origin must belong to the winner. If each hit simply overwrote it, the later visit to
    // Top::m would leave the wrong object here.
    EXPECT_EQ(getOriginAccmod(), leftM);
}

// With the scope of K open, its own name is found by each of these four kinds of search, the
// qualifier search included.
TEST_F(LookUpTest, OwnClassNameInsideTheClass) {
    SmallObject *cls = makeClass("K");
    AddScope(cls);
    int out = 0;
    for (int kind : {SK_ANY, SK_CLASS, SK_CLASS_ONLY, SK_QUALIFIER})
        EXPECT_EQ(find("K", kind, out), cls) << kind;
    SmallObject *classOut = nullptr;
    // The search fails, yet the last argument still receives the class whose scope was open, so a
    // caller can learn it without a hit.
    FindId(id("nothing"), SK_ANY, out, false, nullptr, false, &classOut);
    EXPECT_EQ(classOut, cls);
}

TEST_F(LookUpTest, QualifiedLookupThroughUsingDirectives) {
    SmallObject *m = makeNamespace("M");
    SmallObject *n = makeNamespace("N");
    SmallObject *nx = variable("x", getBlock(n), ST_EXTERN);
    AddNamespace(getBlock(m), n, false);
    int out = 0;
    // M has no x of its own yet, so the search follows the directive and answers the one of N.
    EXPECT_EQ(FindInOrdinalBlockInt(getBlock(m), id("x"), SK_ANY, out, nullptr, false, false), nx);
    SmallObject *mx = variable("x", getBlock(m), ST_EXTERN);
    EXPECT_EQ(FindInOrdinalBlockInt(getBlock(m), id("x"), SK_ANY, out, nullptr, false, false), mx);
    // The x of M itself ends the search before the directive is followed; otherwise N's x would
    // make this 2.
    EXPECT_EQ(out, 1);
    // An inline namespace is searched all the same: two different x are ambiguous.
    SetNamespace(getBlock(m), 1, n);
    SmallObject *i = makeNamespace("I");
    variable("x", getBlock(i), ST_EXTERN);
    AddNamespace(getBlock(m), i, true);
    EXPECT_EQ(FindInOrdinalBlockInt(getBlock(m), id("x"), SK_ANY, out, nullptr, false, false),
              nullptr);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(FindInOrdinalBlock(m, id("y"), SK_ANY, nullptr, false), nullptr);
    EXPECT_NE(shown().find("error 0197: 'y' is not a member of 'M'"), std::string::npos);
    // The global scope goes through the same function but gets its own message, without a class or
    // namespace name.
    EXPECT_EQ(FindInOrdinalBlock(Display[0], id("y"), SK_ANY, nullptr, false), nullptr);
    EXPECT_NE(shown().find("error 0156: Unknown identifier 'y' in global scope"),
              std::string::npos);
}

// A nominates B and B nominates A. The search has to remember where it has been; otherwise a name
// that neither declares would send it round without end.
TEST_F(LookUpTest, CyclicUsingDirectivesEnd) {
    SmallObject *a = makeNamespace("A");
    SmallObject *b = makeNamespace("B");
    AddNamespace(getBlock(a), b, false);
    AddNamespace(getBlock(b), a, false);
    int out = 0;
    EXPECT_EQ(FindInOrdinalBlockInt(getBlock(a), id("q"), SK_ANY, out, nullptr, false, false),
              nullptr);
    // Nothing was found and out is still 1, so out is no count of hits: a null answer with 1 means
    // not found, with 2 ambiguous.
    EXPECT_EQ(out, 1);
    AddNamespace(global(), a, false);
    // Needed once a directive is added to a scope that is already open, before the next search
    // from the open scopes. The searches that start from a given namespace do without it.
    setDisplayChanged();
    EXPECT_EQ(find("q", SK_ANY, out), nullptr);
}

// Two variables of one name with C linkage count as one entity, so either may be the answer. With
// C++ linkage they are two and the name is ambiguous. Functions never clash at this point; both
// are collected as overloads.
TEST_F(LookUpTest, NominatedNamespacesAtTheGlobalLevel) {
    struct Case {
        Linkage linkage;
        ObModeE kind;
        int out;
    } cases[] = {{LK_C, ObVar, 1}, {LK_CPP, ObVar, 2}, {LK_CPP, ObFun, 1}};
    int round = 0;
    for (const Case &c : cases) {
        // The directives of earlier rounds stay in the global scope, so each round needs fresh
        // names. The first uses P0, Q0 and e1, because round is raised before the object's name is
        // built.
        std::string a = "P" + std::to_string(round), b = "Q" + std::to_string(round++);
        SmallObject *p = makeNamespace(a.c_str());
        SmallObject *q = makeNamespace(b.c_str());
        std::string name = "e" + std::to_string(round);
        for (SmallObject *ns : {p, q}) {
            SmallObject *o = declare(c.kind, name.c_str(), getBlock(ns));
            if (c.kind == ObVar)
                setVarLinkage(o, c.linkage);
            else
                setFunLinkage(o, c.linkage);
        }
        AddNamespace(global(), p, false);
        AddNamespace(global(), q, false);
        setDisplayChanged();
        int out = 0;
        TTTVector<SmallObject *> functions;
        SmallObject *r = find(name.c_str(), SK_ANY, out, &functions);
        if (c.out == 2) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(out, 2);
        } else {
            EXPECT_NE(r, nullptr);
            // Only functions enter the vector; for variables it stays empty even when the name is
            // found.
            EXPECT_EQ(functions.size(), c.kind == ObFun ? 2u : 0u);
        }
    }
}

// The function of N is declared first, yet the global one must lead the list and be the single
// answer: nearness decides the order, not creation.
TEST_F(LookUpTest, GlobalFunctionComesBeforeTheNominatedOne) {
    SmallObject *n = makeNamespace("N");
    SmallObject *nf = function("f", getBlock(n));
    SmallObject *gf = function("f", global());
    AddNamespace(global(), n, false);
    setDisplayChanged();
    int out = 0;
    TTTVector<SmallObject *> functions;
    EXPECT_EQ(find("f", SK_ANY, out, &functions), gf);
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[0], gf);
    EXPECT_EQ(functions[1], nf);
}

TEST_F(LookUpTest, LocalClassMembersMayNotNameEnclosingAutomatics) {
    SmallObject *f = declare(ObFun, "outer");
    // The function needs a block of its own before its scope is opened, as the variables and the
    // class below are declared inside it. The method gets its block the same way.
    setFunLocals(f, CreateBlockTables(f, false));
    AddScope(f);
    variable("automatic", nullptr, ST_AUTO);
    variable("kept", nullptr, ST_STATIC);
    SmallObject *local = makeClass("Local");
    AddScope(local);
    SmallObject *method = declare(ObFunMemb, "method", getClassLocals(local));
    setFunMembLocals(method, CreateBlockTables(method, false));
    AddScope(method);
    int out = 0;
    // The object is answered in spite of the error, so a caller must not take a non-null result as
    // proof that the use was allowed.
    EXPECT_NE(find("automatic", SK_ANY, out, nullptr, true), nullptr);
    EXPECT_NE(shown().find("error 0350: Local object name 'automatic' cannot be use here"),
              std::string::npos);
    // A static variable outlives the call of outer, so the method may name it. That shown() is
    // empty again also means that it hands over only the messages since its last call.
    EXPECT_NE(find("kept", SK_ANY, out, nullptr, true), nullptr);
    EXPECT_EQ(shown(), "");
}

TEST_F(LookUpTest, AccessDeclarationsLeadToTheirOrigin) {
    SmallObject *base = makeClass("Base");
    SmallObject *m = member(base, "m");
    SmallObject *derived = makeClass("Derived");
    addBase(derived, base);
    SmallObject *access = declare(ObAcc, "m", getClassLocals(derived));
    setAccOrigin(access, m);
    EXPECT_EQ(PassAccmods(access), m);
    int out = 0;
    // The last argument chooses between the two results: true follows the access declaration to
    // Base::m, false answers the entry in Derived itself. The second form proves that the entry
    // was met, since Base::m could also be reached through the base.
    EXPECT_EQ(FindMemberInt(getClassLocals(derived), id("m"), SK_ANY, out, false, true), m);
    EXPECT_EQ(FindMemberInt(getClassLocals(derived), id("m"), SK_ANY, out, false, false), access);
}

} // namespace
} // namespace QOR::FEC::testing
