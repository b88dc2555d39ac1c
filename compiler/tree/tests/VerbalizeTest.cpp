// Tests of the spelling of types, objects, templates and blocks, and of trees as source text.
// Type texts are compared, where C++ has the same type, with what c++filt prints for its mangled
// name (recorded below); blanks are not compared, since c++filt places them differently.

#include "compiler/tree/Verbalize.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeText.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace QOR::IRI {
namespace {

using testing::TreeTest;

// Builds types, objects, templates and expression trees by hand and compares their spelling with
// fixed texts. The fixture supplies short builders for named objects, complete classes, function
// types and literals, and the tests hand the results to the spelling functions. How a name comes
// out also depends on two settings outside the objects, the C++-like spelling and the current
// context, which tests change and TearDown restores. Blanks are removed only for the comparison
// with demangled names; the other comparisons are exact, trailing blanks included.
std::string withoutBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

class VerbalizeTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        describeTypes();
    }
    void TearDown() override {
        // Some tests switch to C spelling or set a context class of their own. Restoring both
        // here, before the base class tears down, keeps them from reaching the next test, even
        // when a check has failed.
        setCPPLikeVerbalization(true);
        SetVerbalizeContext(nullptr);
        TreeTest::TearDown();
    }

    TypeElem *fund(TPCODE c) { return fundamental(c); }

    static SmallObject *named(ObModeE kind, const char *name) {
        SmallObject *o = makeObject(kind);
        // A null name leaves the object without an identifier, which is how the tests get unnamed
        // classes.
        o->ident = name != nullptr ? find_in_hash(name, true) : nullptr;
        return o;
    }

    // The class type is created last, once mode and contents are set up, and is hung on the class;
    // getClassType in the tests relies on that step.
    static SmallObject *makeClass(const char *name, ClassMode mode = CM_CLASS) {
        SmallObject *cls = named(ObClass, name);
        setClassMode(cls, mode);
        InitClass(cls);
        setClassType(cls, createClassType(cls));
        return cls;
    }

    static TypeElem *function(TypeElem *ret, std::initializer_list<TypeElem *> pars,
                              bool ellipsis = false, Node *exspec = nullptr) {
        // The copy converts the parameters to Btype, which drops qualifiers and one modifier
        // layer, so a const on the parameter itself does not reach the function type.
        std::vector<Btype> list(pars.begin(), pars.end());
        return addFunType(int(list.size()), ret, list.data(), nullptr, ellipsis, false, false,
                          LK_CPP, 0, RQ_NONE, exspec);
    }

    static Node *literal(NodeTag tag, const char *text) {
        Node *n = CreateNode(tag);
        // The literal keeps its text, not a number; suffixes such as u come from the node's tag
        // when it is printed.
        n->semantic = PutIdent(text);
        return n;
    }
};

TEST_F(VerbalizeTest, TypesAsDeclarations) {
    SmallObject *a = makeClass("A");
    SmallObject *x = makeClass("X");
    TypeElem *i = fund(TP_INT);
    TypeElem *xInt = add_inst_type(x, 1, &i);
    TypeElem *xArgs[] = {xInt};
    TypeElem *memberFunction = function(i, {});
    struct Case {
        const char *what;
        std::function<TypeElem *()> build;
        const char *text;      // VerbalizeType in short form
        const char *demangled; // c++filt -t of the equivalent C++ type, or null
    };
    // The expected texts put const after what it qualifies and keep the trailing blank.
    // Parentheses appear only where the declarator needs them: a pointer to an array is "int
    // (*)[10]", an array of pointers "int *[10]".
    const Case cases[] = {
        {"const int", [&] { return addConst(i); }, "int const ", "int const"},
        {"const volatile int", [&] { return addVolat(addConst(i)); }, "int const volatile ",
         "int const volatile"},
        {"pointer to const char", [&] { return (TypeElem *)addPtr(addConst(fund(TP_CHAR))); },
         "char const *", "char const*"},
        {"const pointer to int", [&] { return addConst(addPtr(i)); }, "int *const ", "int* const"},
        {"pointer to array of 10 int", [&] { return (TypeElem *)addPtr(addArray(i, 10)); },
         "int (*)[10]", "int (*) [10]"},
        {"array of 10 pointers to int", [&] { return (TypeElem *)addArray(addPtr(i), 10); },
         "int *[10]", "int* [10]"},
        {"reference to array of 3 int", [&] { return addRef(addArray(i, 3)); }, "int (&)[3]",
         "int (&) [3]"},
        {"reference to const class", [&] { return addRef(addConst(getClassType(a))); }, "A const &",
         "A const&"},
        {"pointer to int member", [&] { return (TypeElem *)addPtrMemb(i, a, nullptr); }, "int A::*",
         "int A::*"},
        {"pointer to member function",
         [&] { return (TypeElem *)addPtrMemb(memberFunction, a, nullptr); }, "int (A::*)()",
         "int (A::*)()"},
        {"pointer to function with an ellipsis",
         [&] { return (TypeElem *)addPtr(function(i, {fund(TP_CHAR)}, true)); },
         "int (*)(char,...)", "int (*)(char, ...)"},
        {"function returning a pointer to an array",
         [&] { return function(addPtr(addArray(i, 10)), {}); }, "int (*())[10]", "int (*()) [10]"},
        {"template instance", [&] { return xInt; }, "X<int>", "X<int>"},
        {"nested template instance", [&] { return add_inst_type(x, 1, xArgs); }, "X<X<int> >",
         "X<X<int> >"},
        {"array of unknown bound", [&] { return (TypeElem *)addArray(i, 0); }, "int []", nullptr},
        {"restrict pointer", [&] { return addRestrict(addPtr(i)); }, "int *restrict ", nullptr},
        {"memory space", [&] { return getMemSpecType(i, MS_DSP); }, "int __dsp ", nullptr},
        {"pack expansion", [&] { return addPack(i, 0); }, "int ...", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = VerbalizeType(c.build(), true, false, false);
        EXPECT_EQ(text, c.text);
        if (c.demangled != nullptr) {
            // Without blanks, "int (*)[10]" and the demangled "int (*) [10]" are both
            // "int(*)[10]".
            EXPECT_EQ(withoutBlanks(text), withoutBlanks(c.demangled));
        }
    }
}

TEST_F(VerbalizeTest, ClassKeysFollowTheSpelling) {
    SmallObject *s = makeClass("S", CM_STRUCT);
    SmallObject *u = makeClass("U", CM_UNION);
    TypeElem *ref = addRef(addConst(getClassType(s)));
    // C++-like spelling uses "class" for a struct as well, while a union keeps its own key. The
    // key leads the text and const follows the name.
    EXPECT_EQ(VerbalizeType(ref, false, false, false), "class S const &");
    EXPECT_STREQ(VerbalizeObject(s, false, false, false), "class S");
    EXPECT_STREQ(VerbalizeObject(u, false, false, false), "union U");
    setCPPLikeVerbalization(false);
    EXPECT_STREQ(VerbalizeObject(s, false, false, false), "struct S");
    EXPECT_STREQ(VerbalizeObject(u, false, false, false), "union U");
    // The short form leaves out the class key.
    EXPECT_STREQ(VerbalizeObject(s, true, false, false), "S");
}

TEST_F(VerbalizeTest, ObjectsWithOwnersAndTypes) {
    SmallObject *ns = named(ObNamsp, "N");
    SmallObject *f = named(ObFun, "f");
    setFunType(f, function(fund(TP_INT), {fund(TP_CHAR)}, true));
    setMembOwner(f, ns);
    EXPECT_STREQ(VerbalizeObject(f, false, false, false), "int N::f(char,...)");
    // The third argument drops the return type but keeps owner and parameters, which is also what
    // VerbalizeName gives.
    EXPECT_STREQ(VerbalizeObject(f, false, true, false), "N::f(char,...)");
    EXPECT_EQ(VerbalizeName(f), "N::f(char,...)");

    SmallObject *x = named(ObVar, "x");
    setVarType(x, addPtr(fund(TP_INT)));
    // In C++-like spelling a variable without an owner is marked as global, so "::" stands between
    // the type and the name; C spelling omits it.
    EXPECT_STREQ(VerbalizeObject(x, false, false, false), "int *::x");
    setCPPLikeVerbalization(false);
    EXPECT_STREQ(VerbalizeObject(x, false, false, false), "int *x");

    // A member function with neither owner nor template asks the current class, here none.
    SmallObject *m = named(ObFunMemb, "m");
    setFunMembType(m, function(fund(TP_VOID), {}));
    EXPECT_STREQ(VerbalizeObject(m, false, false, false), "void UNKNOWN::m()");

    SmallObject *g = named(ObFun, "g");
    // An empty exception list differs from none: the empty list node is spelled "throw ()", while
    // the null passed by default spells nothing. C spelling is still on from above, so g gets no
    // leading "::".
    setFunType(g, function(fund(TP_VOID), {}, false, CreateInitList(N_LIST)));
    EXPECT_STREQ(VerbalizeObject(g, false, false, false), "void g() throw ()");
}

TEST_F(VerbalizeTest, ScopesAsQualifiers) {
    SmallObject *ns = named(ObNamsp, "N");
    SmallObject *a = makeClass("A");
    SmallObject *b = makeClass("B");
    setMembOwner(a, ns);
    setMembOwner(b, a);
    EXPECT_EQ(MakeNestedClass(b, false, false), "N::A::B");
    // With A as context, the qualifiers up to and including A are dropped, and N::A::B becomes B.
    SetVerbalizeContext(a);
    EXPECT_EQ(MakeNestedClass(b, false, false), "B");
    SetVerbalizeContext(nullptr);

    SmallObject *unnamed = makeClass(nullptr);
    EXPECT_EQ(MakeTemplateClass(unnamed, false, false), "__UNNAM@");
    Node *debug = CreateNode(N_TYPEDEB);
    // The number after "__UNNAM@" comes from the offset in the class's debug node; without such a
    // node, as in the check before, the text ends at the @ sign.
    ReserveOffset(debug) = 7;
    setClassDebugNode(unnamed, debug);
    EXPECT_EQ(unnamedClassName(unnamed), "__UNNAM@7");
}

TEST_F(VerbalizeTest, BlocksAreNumberedInTheirScope) {
    SmallObject *f = named(ObFun, "f");
    BlockTables *body = InitFunction(f, 0, nullptr);
    SmallObject *first = ReserveObject(body, ObCmpd);
    // The variable between the two blocks must not take a number: the second block is 2, not 3.
    ReserveObject(body, ObVar);
    SmallObject *second = ReserveObject(body, ObCmpd);
    setCmpdOwner(first, f);
    setCmpdOwner(second, f);
    // The general name of a block carries no number; the number, counted from 1 within the
    // function, comes from MakeBlockId.
    EXPECT_EQ(MakeTemplateClass(second, false, false), "CMPD");
    EXPECT_EQ(MakeBlockId(second), "?bl2");
    EXPECT_EQ(getCmpdNumber(first), 1);
}

TEST_F(VerbalizeTest, FullScopeNamesLocalClassesThroughTheirBlockButNotTheFileScope) {
    SmallObject *file = makeObject(ObCmpd);
    SmallObject *b = makeClass("B");
    setMembOwner(b, file);
    EXPECT_EQ(MakeNestedClass(b, false, true), "B");
    // The file scope is skipped as a qualifier but can still be spelled when asked for itself;
    // belonging to no function, it gets number 0.
    EXPECT_EQ(MakeNestedClass(file, false, true), "?bl0");

    SmallObject *f = named(ObFun, "f");
    setFunType(f, function(fund(TP_VOID), {}));
    BlockTables *body = InitFunction(f, 0, nullptr);
    SmallObject *block = ReserveObject(body, ObCmpd);
    setCmpdOwner(block, f);
    SmallObject *local = makeClass("L");
    setMembOwner(local, block);
    // The path runs from the outside in: the global function with its parameter list but without
    // return type, then the block by number, then the class.
    EXPECT_EQ(MakeNestedClass(local, false, true), "::f()::?bl1::L");
}

TEST_F(VerbalizeTest, TemplateNamesAndHeaders) {
    SmallObject *x = makeClass("X");
    BlockTables *scope = CreateBlockTables(nullptr, false);
    // The order of reservation matters: the header takes index 0 and its two parameters follow
    // directly, matching the index and the count set on the header below.
    SmallObject *header = ReserveObject(scope, ObTemplPars);
    SmallObject *u = ReserveObject(scope, ObTypedef);
    u->ident = find_in_hash("U", true);
    SmallObject *n = ReserveObject(scope, ObCnst);
    setCnstType(n, fund(TP_INT));
    setTemplParsOwnBlock(header, scope);
    setTemplParsOwnInd(header, 0);
    setTemplParsNumPars(header, 2);
    setClassTmplPar(x, header);
    // The type parameter is spelled by its name, the unnamed constant parameter by its type.
    EXPECT_EQ(VerbalizeTemplate(x), "X<U, int>");
    EXPECT_EQ(VerbalizeTemplate(nullptr), "???");

    Node *args = CreateInitList(N_LIST);
    AddListNode(args, literal(N_INTEGER, "3"), false);
    AddListNode(args, nullptr, true);
    EXPECT_EQ(VerbalizeIncompleteTemplFun(x, args, false, false), "X<3, ??"
                                                                  "?>");
    EXPECT_EQ(verbalizeTemplateSpecialization(x, args, false), "X<3, ?>");

    // A class instance whose record has no origin is a true instance when its name ends in ">".
    SmallObject *inst = makeClass("Y");
    SmallObject *info = makeObject(ObTemplInst);
    setClassTmplInfo(inst, info);
    setTemplInstName(info, PutIdent("Y<int>"));
    EXPECT_TRUE(isTrueClassByTemplate(inst));
    EXPECT_EQ(VerbalizeObjectName(inst, true, false), "Y<int>");
    // Only the stored name changes between the two checks, so the verdict follows its last
    // character.
    setTemplInstName(info, PutIdent("Y"));
    EXPECT_FALSE(isTrueClassByTemplate(inst));
}

// The spelled object is not bounded by a fixed buffer.
TEST_F(VerbalizeTest, LongSpellingsAreWhole) {
    std::string name(200000, 'n');
    SmallObject *v = named(ObVar, name.c_str());
    setVarType(v, fund(TP_INT));
    const char *text = VerbalizeObject(v, false, false, false);
    EXPECT_EQ(std::string(text), "int ::" + name);

    SmallObject *x = makeClass("X");
    TypeElem *t = fund(TP_INT);
    for (int depth = 0; depth < 500; ++depth)
        t = add_inst_type(x, 1, &t);
    // Each level adds "X<" and one ">", and a blank separates neighbouring closers: 500 × 2 + 3 +
    // 500 + 499 = 2002 characters.
    std::string deep = VerbalizeType(t, true, false, false);
    EXPECT_EQ(deep.size(), 500 * std::strlen("X<") + std::strlen("int") + 500 + 499);
    EXPECT_EQ(deep.substr(deep.size() - 3), "> >");
}

TEST_F(VerbalizeTest, ObjectHashFollowsTheSpelling) {
    SmallObject *a = makeClass("A");
    SmallObject *again = makeClass("A");
    SmallObject *b = makeClass("B");
    // The two classes named A are separate objects, yet their hashes agree because the hash is
    // taken from the spelled name, not from the address.
    EXPECT_EQ(getHash(a), getHash(again));
    EXPECT_NE(getHash(a), getHash(b));
    // The lookup answers the newest class type of the same spelling.
    EXPECT_EQ(findClassType(a), getClassType(again));
    // Z was made without a class type and no other class is spelled that way, so the lookup finds
    // nothing.
    EXPECT_EQ(findClassType(named(ObClass, "Z")), nullptr);
    // A renamed class hashes as an unnamed one, and the switch comes back as it was.
    setClassRenamed(b, true);
    // The 8 is the length of "__UNNAM@", the spelling that replaces the name B.
    EXPECT_EQ(getHash(b), getStringHash("__UNNAM@", 8));
    EXPECT_FALSE(getVerbalizeShowRenamedNames());
}

// Checks trees printed as source text, with the builders and the restored settings of the base
// fixture.
class TreeTextTest : public VerbalizeTest {};

TEST_F(TreeTextTest, ExpressionsAndStatements) {
    auto bin = [](NodeTag tag, Node *a, Node *b) { return CreateBinTree(CreateNode(tag), a, b); };
    Node *sum = bin(N_PLUS, literal(N_INTEGER, "1"), literal(N_INTEGER, "2"));
    EXPECT_EQ(VerbalizeTree(sum), "1+2");
    // Operands are printed without parentheses: the product of the sum 1+2 and 3u reads "1+2*3u",
    // so the text alone does not show how the tree is nested.
    EXPECT_EQ(VerbalizeTree(bin(N_MULT, sum, literal(N_U_INTEGER, "3"))), "1+2*3u");
    EXPECT_EQ(MakeTree(4, nullptr), "???");
    EXPECT_EQ(MakeTree(2, CreateNode(N_SHARED)), "   # ");
    // A literal node without text falls back to its type followed by empty parentheses.
    EXPECT_EQ(VerbalizeTree(CreateNode(N_INTEGER)), "int()");

    Node *block = CreateBlock(N_START_BLCK);
    AddNode(block, literal(N_INTEGER, "1"));
    AddNode(block, literal(N_INTEGER, "2"));
    EXPECT_EQ(MakeTree(0, block), "{\n    1\n    2\n}\n");
    // A compound statement prints the block that is its operand.
    EXPECT_EQ(MakeTree(0, CreateUnTree(CreateNode(N_COMPOUND), block)), "{\n    1\n    2\n}\n");

    Node *then = bin(N_PLUS, literal(N_INTEGER, "1"), literal(N_INTEGER, "2"));
    Node *ifNode = CreateBinTree(CreateNode(N_IF), literal(N_INTEGER, "0"), then);
    // The branch goes on its own line, 4 columns deeper than the if: 2 + 4 = 6 blanks.
    EXPECT_EQ(MakeTree(2, ifNode), "  if ( 0 )\n      1+2");

    Node *list = CreateInitList(N_LIST);
    AddListNode(list, literal(N_INTEGER, "1"), false);
    // A null element added with the flag set stands for the ellipsis in an expression list.
    AddListNode(list, nullptr, true);
    EXPECT_EQ(VerbalizeTree(list), "(1,...)");
}

TEST_F(TreeTextTest, LiteralsAndDeclarations) {
    // String nodes point to a record: a 4-byte length followed by the text. The length counts
    // bytes, not characters, so the two 16-bit characters below are passed as 4.
    auto record = [](NodeTag tag, const char *bytes, int32_t n) {
        Node *s = CreateNode(tag);
        auto *r = static_cast<char *>(place_forever(unsigned(sizeof n) + unsigned(n) + 4));
        std::memcpy(r, &n, sizeof n);
        std::memcpy(r + sizeof n, bytes, std::size_t(n));
        s->semantic = r;
        return s;
    };
    // An empty string is printed with an explicit zero character.
    EXPECT_EQ(VerbalizeTree(record(N_STRING, "", 0)), "\"\\0\"");
    EXPECT_EQ(VerbalizeTree(record(N_STRING, "ab", 2)), "\"ab\"");
    const char16_t wide[] = {u'h', u'\u20ac'};
    EXPECT_EQ(VerbalizeTree(record(N_STRING16, reinterpret_cast<const char *>(wide), 4)),
              "\"h\\u20AC\"");

    // C spelling keeps the "::" of a global variable out of the declarations below.
    setCPPLikeVerbalization(false);
    SmallObject *x = named(ObVar, "x");
    setVarType(x, fund(TP_INT));
    setVarInitMode(x, IT_PARENTHESISED);
    Node *datum = CreateUnTree(CreateNode(N_DATUM), literal(N_INTEGER, "5"));
    datum->semantic = x;
    EXPECT_EQ(VerbalizeTree(datum), "int x(5);");
    // The same node is printed again: the initialisation mode of the variable, not the tree,
    // decides between "x(5)" and "x = 5".
    setVarInitMode(x, IT_NONE);
    EXPECT_EQ(VerbalizeTree(datum), "int x = 5;");
}

} // namespace
} // namespace QOR::IRI
