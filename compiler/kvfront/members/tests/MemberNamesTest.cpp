// Tests of the names read after . and -> and in using-declarations: the qualifier, member,
// destructor and pseudo-destructor forms with the results they leave and the messages of the
// malformed ones.
#include "compiler/kvfront/lexparse/tests/TokenLayerFixture.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/members/MemberSelection.h"
#include "compiler/kvfront/tables/TypeChains.h"

namespace kvfront {
// Symbols that the linked layers refer to. The functions do nothing, so no test here can depend on
// a name they would set.
int CompilerPass = 1;
void MangleObject(Object) {}
void SetLabelName(const char *, Object) {}
void NameWithClass(Object, Object) {}
} // namespace kvfront

namespace {

using namespace kvfront;
using kvfront::testing_tokens::TokenLayerTest;

class MemberNames : public TokenLayerTest {
protected:
    void SetUp() override {
        TokenLayerTest::SetUp();
        // With this hook null, the one layout set up here is the one given to A by hand below.
        // NoLayout stays without any, which the `NoLayout::~NoLayout` case needs.
        ComputeClassLayout = nullptr;
        // struct A { int x; ~A(); }; struct NoLayout; typedef int T; typedef long U;
        // typedef void V; namespace N { int v; }; int g;
        a = declareClass("A", tpStruct);
        x = NewObject(getBlock(a), 3);
        // InsertName gets only the block and the object, so the name has to be in the object's
        // cell before the call.
        setCellPtr(x, 1, FindOrAddName("x"));
        setMembOwner(x, a);
        InsertName(getBlock(a), x);
        auto *layout = static_cast<ClassLayout *>(TableAlloc(sizeof(ClassLayout)));
        // The destructor gets no name and is not inserted in A's block; the layout's field is the
        // one link to it made here.
        destructor = NewObject(getBlock(a), 7);
        layout->destructor = destructor;
        SetClassLayout(a, layout);
        noLayout = declareClass("NoLayout", tpStruct);
        t = DeclareObject(FindOrAddName("T"), 11);
        setType(t, SimpleType(tpInt));
        setType(DeclareObject(FindOrAddName("U"), 11), SimpleType(tpLong));
        setType(DeclareObject(FindOrAddName("V"), 11), SimpleType(tpVoid));
        n = DeclareObject(FindOrAddName("N"), 17);
        setBlock(n, NewBlock(n, true));
        v = NewObject(getBlock(n), 1);
        setCellPtr(v, 1, FindOrAddName("v"));
        InsertName(getBlock(n), v);
        g = DeclareObject(FindOrAddName("g"), 1);
    }
    // Reads the name at the start of the source; the messages printed.
    std::string read(const char *source, int usingDeclaration = 0) {
        open(source, ExpressionContext);
        // No case expects -1, so a reader that left the flags alone would fail even where 0 is
        // expected. The result is 1 for malformed names too: errors show in the printed messages,
        // not in the return value.
        SelectorFlags = -1;
        EXPECT_EQ(1, ParseMemberName(usingDeclaration)) << source;
        return printed();
    }
    Object a = nullptr, x = nullptr, destructor = nullptr, noLayout = nullptr, t = nullptr;
    Object n = nullptr, v = nullptr, g = nullptr;
};

TEST_F(MemberNames, SelectorsLeaveTheirQualifierNameAndFlags) {
    struct Case {
        const char *source;
        Object qualifier;
        const char *member; // the name record's text, or none
        int32_t flags;
        int32_t next; // the token left current
    };
    // In these rows 1 goes with a `~` and 100 with a name not tied to a known member, so `~Y`
    // gives 100 + 1 = 101. `A::nothing` also gets 100, and without a message, although A is known.
    const Case cases[] = {
        {"y;", nullptr, "y", 100, tok::Semicolon},
        {"~Y(", nullptr, "Y", 101, tok::LeftParen},
        {"A::x;", a, "x", 0, tok::Semicolon},
        {"A::nothing;", a, "nothing", 100, tok::Semicolon},
        {"A::~A(", a, "A", 1, tok::LeftParen},
    };
    for (const Case &k : cases) {
        EXPECT_EQ("", read(k.source)) << k.source;
        EXPECT_EQ(k.qualifier, SelectorQualifier) << k.source;
        ASSERT_NE(nullptr, SelectorMember) << k.source;
        // The cast holds for these forms only: SelectorMember is untyped, and is the marker after
        // a pseudo-destructor and the object itself after a using-declaration.
        EXPECT_STREQ(k.member, static_cast<NameRecord *>(SelectorMember)->text) << k.source;
        EXPECT_EQ(k.flags, SelectorFlags) << k.source;
        EXPECT_EQ(k.next, CurrentLexToken()) << k.source;
    }
}

TEST_F(MemberNames, PseudoDestructorsNameTheirTypeTwice) {
    EXPECT_EQ("", read("T::~T("));
    EXPECT_EQ(t, SelectorQualifier);
    EXPECT_EQ(PseudoDestructorMarker, SelectorMember);
    // `A::~A` leaves 1 here, so it is the marker and not the flags that tells a pseudo-destructor.
    EXPECT_EQ(0, SelectorFlags); // never read as a destructor name
    EXPECT_EQ(tok::LeftParen, CurrentLexToken());
    // T is int and U is long, so the two names disagree. V below agrees with itself and is refused
    // because it is void.
    std::string out = read("T::~U(");
    EXPECT_NE(std::string::npos, out.find("illegal form of pseudo-destructor")) << out;
    EXPECT_NE(std::string::npos, out.find("syntax error in member selector")) << out;
    EXPECT_NE(std::string::npos, read("V::~V(").find("cannot use pseudo-destructor for type"));
}

TEST_F(MemberNames, MalformedNamesAreReported) {
    struct Case {
        const char *source;
        int usingDeclaration;
        const char *text;
    };
    // The mode picks the wording, as the two `1` rows show. An unknown member after a qualifier is
    // an error in a using-declaration, while a selector accepts it.
    const Case cases[] = {
        {"~1", 0, "invalid destructor syntax"},
        {"1", 0, "syntax error in member selector"},
        {"1", 1, "syntax error in using-declaration"},
        {"undeclared::y", 0, "undefined class or namespace `undeclared'"},
        {"NoLayout::~NoLayout", 0, "undefined class or namespace `NoLayout'"},
        {"N::w;", 1, "`w' is not a member of"},
        {"::w;", 1, "`w' is not a member of"},
        {"z;", 1, "cannot refer to an object `z' from the current scope in using-declaration"},
    };
    for (const Case &k : cases) {
        std::string out = read(k.source, k.usingDeclaration);
        EXPECT_NE(std::string::npos, out.find(k.text)) << k.source << ": " << out;
    }
}

TEST_F(MemberNames, UsingDeclarationsFindTheirObject) {
    read("N::v;", 1);
    EXPECT_EQ(n, SelectorQualifier);
    EXPECT_EQ(v, SelectorMember);
    EXPECT_EQ(0, SelectorFlags);
    read("::g;", 1);
    // A leading `::` leaves the outermost scope as qualifier, not null, which is what an
    // unqualified selector leaves.
    EXPECT_EQ(DisplayScope(0), SelectorQualifier);
    EXPECT_EQ(g, SelectorMember);
}

} // namespace
