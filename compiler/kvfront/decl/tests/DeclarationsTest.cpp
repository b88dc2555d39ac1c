// Tests of declarations and function declarations: small units are parsed through the grammar
// into the declaration layer, with the tests' own folder and names (DeclarationFakes.cpp), and
// the messages and the objects made are checked. Each verdict row is also given to g++
// -fsyntax-only -std=c++98 on the host: a row is an error for us exactly when g++ rejects it,
// except the rows marked as this compiler's own rules, where g++ accepts what we refuse or
// refuses what we accept.

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lexparse/GrammarActions.h"
#include "compiler/kvfront/lexparse/QualifiedNames.h"
#include "compiler/kvfront/lexparse/tests/TokenLayerFixture.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/TypeCompare.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using namespace kvfront;

// Whether g++ rejects the unit; -1 when g++ cannot be run here.
int gxxRejects(const std::string &source) {
    // The probe runs once per process because the static is initialised on the first call, so a
    // long table of rows does not start a shell for it again. Its output is discarded and the exit
    // status alone decides.
    static const bool present = std::system("command -v g++ >/dev/null 2>&1") == 0;
    // Callers must treat -1 as no verdict: check then tests the rows by their messages alone, so
    // the tests still pass on a host without g++.
    if (!present)
        return -1;
    kvtest::ScratchDir dir{"declarations"};
    std::string path = dir / "unit.cc";
    kvtest::writeBytes(path, source + "\n");
    // The exit status is the whole verdict, so -w silences g++'s warnings and -fsyntax-only avoids
    // an output file. A nonzero status of any sort counts as a rejection.
    std::string command = "g++ -fsyntax-only -std=c++98 -w " + path + " >/dev/null 2>&1";
    return std::system(command.c_str()) != 0 ? 1 : 0;
}

// One unit and what is expected of it. The message is searched for as a substring, so a row can
// stop before the part that names the scope, as in "multiple declaration of `x' in". How it begins
// matters too: a message starting with "error" also says that the unit is refused, while one
// starting with "warning" leaves it accepted.
struct Row {
    const char *source;
    const char *message; // nullptr: no error
    // Turns the verdict expected from g++ around and leaves the message check alone. It serves
    // both directions: a refused row with the flag expects g++ to accept, an accepted row with it
    // expects g++ to reject.
    bool ownRule = false;
};

// Parses whole units through the grammar and reads back what was printed and which objects were
// made. The tables outlive a parse, which lets a test look up names afterwards; a test that parses
// a second, unrelated unit has to call fresh between the two, or the names of the first are still
// declared.
class Declarations : public testing_tokens::TokenLayerTest {
protected:
    // The base class finishes first, while the program and the memory blocks still exist; they are
    // reset and released after it. Objects and nodes obtained in a test must not be used past this
    // point.
    void TearDown() override {
        TokenLayerTest::TearDown();
        ResetProgram();
        ReleaseAllBlocks();
    }
    // Parses the unit; what was printed.
    std::string parse(const std::string &source) {
        open(source);
        // A parse given up by throwing RunAbandoned ends here, and the text printed up to then is
        // still returned, so a test can look at the reason. Other exceptions are not caught and
        // fail the test.
        try {
            ParseUnit();
        } catch (const RunAbandoned &) {
        }
        return printed();
    }
    // Each row parsed alone: its message, and g++'s verdict on it.
    void check(const std::vector<Row> &rows) {
        // Mismatches are gathered instead of asserted one by one, so a single run shows all the
        // rows that went wrong, with their source and output.
        std::string wrong;
        for (const Row &row : rows) {
            std::string out = parse(row.source);
            // A fatal message fails the row even when the expected text was printed as well, since
            // the parse did not get through the unit in the normal way.
            bool fatal = out.find("fatal:") != std::string::npos;
            // A row without a message requires that no "error:" appears; warnings are tolerated
            // there. A row with one does not require it to be the sole message, so extra errors
            // pass unnoticed here.
            bool reported = row.message != nullptr ? out.find(row.message) != std::string::npos
                                                   : out.find("error:") == std::string::npos;
            if (fatal || !reported)
                wrong += std::string(row.source) + "\n" + out + "\n";
            int rejects = gxxRejects(row.source);
            // The search from position 0 makes this a prefix test. `const int f();` expects a text
            // starting with "warning", so refused is false and g++ has to accept the unit too.
            bool refused =
                row.message != nullptr && std::string(row.message).rfind("error", 0) == 0;
            // The inner inequality is the verdict expected from g++. For `register int r;` refused
            // and ownRule are both true, giving false: g++ must accept. For `void main() {}`
            // refused is false and ownRule true, giving true: g++ must reject. A rejects of -1
            // skips the comparison.
            if (rejects >= 0 && (rejects == 1) != (refused != row.ownRule))
                wrong += std::string(row.source) + ": g++ and kvfront disagree\n";
            // The next row must start with empty tables. Many rows reuse names such as x, f and S,
            // and would otherwise be reported as redeclarations of the previous row's objects.
            fresh();
        }
        // What the rows printed is captured: the mismatches go to the test's own output.
        if (!wrong.empty())
            std::fputs(wrong.c_str(), stderr);
        // A single expectation for the whole table; the details of a failure are in the text
        // written just before it.
        EXPECT_TRUE(wrong.empty());
    }
    // Searches the block of scope 0 alone, so a local, a parameter or a class member is not found
    // this way. Members are looked up in the block of their class instead. Tests compare the
    // result with null before they use it.
    static Object global(const char *name) {
        return LookupInBlock(getBlock(DisplayScope(0)), nullptr, FindOrAddName(name), 0);
    }
    // Every node of the program's statements and their operands, lists entered once.
    static void forEachNode(const std::function<void(Node *)> &visit) {
        // The lambda calls itself, which needs a named std::function captured by reference; a
        // plain auto lambda could not name itself. It does not outlive this function, so the
        // reference stays valid.
        std::function<void(Node *)> walk = [&](Node *n) {
            for (; n != nullptr; n = n->next) {
                visit(n);
                // The statements of a list hang on the next chain of its opening node, as DumpTree
                // also reads them, so the outer loop reaches them anyway. Going into the operands
                // here as well could visit nodes twice.
                if (n->kind == 5 || n->kind == 88)
                    continue;
                // Operands are not direct children: firstChild links a chain of cells, and the
                // operand itself is in the next field of its cell. The cells are stepped over and
                // not passed to visit.
                for (Node *c = n->firstChild; c != nullptr; c = c->firstChild)
                    walk(c->next);
            }
        };
        walk(ProgramHead());
    }
    // Copies the first n words so that a type can be compared as a vector. The caller must know
    // that the chain has that many, as no end is looked for. A null chain gives an empty vector,
    // which makes the comparison fail instead of reading through null.
    static std::vector<TpWord> words(TypeChain chain, size_t n) {
        return chain != nullptr ? std::vector<TpWord>(chain, chain + n) : std::vector<TpWord>{};
    }
};

// The rows come in pairs that differ in one point, to show where the line lies: an extern before
// or after a definition is accepted, two plain definitions are not, and an open array bound may be
// completed by a later 10 while 2 against 3 is an error. An inner block may hide x, the same block
// may not declare it twice.
TEST_F(Declarations, VariablesAndTypedefsFollowTheRedeclarationRules) {
    check({
        {"typedef int T; typedef int T;", nullptr},
        {"typedef int T; typedef long T;", "error: multiple declaration of `T' in"},
        {"typedef int T; int T;", "error: multiple declaration of `T' in"},
        {"typedef int T = 1;", "error: cannot specify initializer in typedef declaration"},
        {"extern int x; int x;", nullptr},
        {"extern int x; int x = 1;", nullptr},
        {"int x; extern int x;", nullptr},
        {"int x; int x;", "error: multiple declaration of `x' in"},
        {"int x = 1; int x = 2;", "error: multiple declaration of `x' in"},
        {"extern int x; static int x;", "error: multiple declaration of `x' in"},
        {"static int x; int x;", "error: multiple declaration of `x' in"},
        {"int x; long x;", "error: multiple declaration of `x' in"},
        {"extern int x = 1; extern int x = 2;", "error: variable `x' is initialized twice"},
        {"extern int a[]; int a[10];", nullptr},
        {"extern int a[2][3]; int a[2][4];",
         "error: type mismatch in redeclaration of `int a[2][3]'"},
        {"extern int a[2]; extern int a[3];", "error: multiple declaration of `a' in"},
        {"const int n = 5;", nullptr},
        {"const int n;", "error: constant variable `n' must be initialized"},
        {"const int c = 1; const int c = 2;", "error: multiple declaration of `c' in"},
        {"extern const int c; const int c = 1;", nullptr},
        {"void v;", "error: cannot declare object of type `void'"},
        {"register int r;", "error: auto or register cannot be used", true},
        {"inline int i;", "error: cannot use friend, inline, or virtual in non-function", true},
        {"friend int f();", "error: cannot specify `friend' outside class body"},
        {"mutable int m;", "error: cannot specify `mutable' outside class body"},
        {"int f() { int x; int x; return x; }", "error: multiple declaration of `x' in"},
        {"int f() { extern int x; extern int x; return x; }", nullptr},
        {"int f() { int x = 1; { int x = 2; return x; } }", nullptr},
    });
}

// The output of the parse is deliberately left unchecked: `const int m;` reports that a constant
// must be initialised. What counts is the state after that error, where m is a variable with the
// storage code of an extern one and not a named constant.
TEST_F(Declarations, AConstantFoldsAndAnUninitialisedConstBecomesExtern) {
    parse("const int n = 5; const int m;");
    Object n = global("n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(objKind(n), 2);
    EXPECT_EQ(getStorage(n), 3);
    EXPECT_EQ(words(getType(n), 1), std::vector<TpWord>{tpInt});
    // The value record is an integer constant of the constant's type; the declaration node
    // carries a copy of it.
    Node *record = ConstantRecordOf(n);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(static_cast<const char *>(record->object), "5");
    EXPECT_EQ(record->valueCode, 4);
    // The walk covers the whole program, so the node is picked by kind 56 together with its
    // object. Without the second condition the declaration of some other variable could be taken
    // for that of n.
    Node *declaration = nullptr;
    forEachNode([&](Node *item) {
        if (item->kind == 56 && item->object == n)
            declaration = item;
    });
    ASSERT_NE(declaration, nullptr);
    Node *operand = Operand(declaration, 1);
    ASSERT_NE(operand, nullptr);
    EXPECT_NE(operand, record);
    EXPECT_EQ(operand->kind, 40);
    EXPECT_STREQ(static_cast<const char *>(operand->object), "5");
    Object m = global("m");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(objKind(m), 1);
    EXPECT_EQ(getStorage(m), 4);
    EXPECT_EQ(words(getType(m), 1), std::vector<TpWord>{tpInt});
}

// A const whose value folds to a floating value (as it does where floating values stay floating)
// is no named constant but a variable with its initialiser; a static member given one is refused.
TEST_F(Declarations, OnlyAnIntegerValueMakesANamedConstant) {
    // The initialiser 2.5 makes the tests' FoldExpression answer FloatingConstant, so n keeps
    // object kind 1, where `const int n = 5;` gives kind 2, and has no constant record. A static
    // member has no such way out, which the second unit shows by its error.
    std::string out = parse("const int n = 2.5;");
    Object n = global("n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(objKind(n), 1);
    EXPECT_EQ(getStorage(n), 3);
    EXPECT_EQ(ConstantRecordOf(n), nullptr);
    fresh();
    out = parse("struct S { static const int m = 2.5; };");
    EXPECT_NE(out.find("error: constant expression required in static member initializer"),
              std::string::npos)
        << out;
}

// The codes seen here recur in other tests: 9 for a plain global, 3 for a static one and 4 for an
// extern one, also with C linkage. The two constants are there to be accepted, which the error
// count covers.
TEST_F(Declarations, StorageClassesGiveTheStorageCodes) {
    parse("int a; static int b; extern int c; const int d = 1; const volatile int e = 2;"
          "extern \"C\" int g;");
    EXPECT_EQ(getStorage(global("a")), 9);
    EXPECT_EQ(getStorage(global("b")), 3);
    EXPECT_EQ(getStorage(global("c")), 4);
    EXPECT_EQ(getStorage(global("g")), 4);
    EXPECT_EQ(ErrorCount, 0);
}

TEST_F(Declarations, ADefinitionOfAnExternArrayQueuesItsCompletion) {
    std::string out = parse("extern int a[]; int a[10];");
    EXPECT_EQ(ErrorCount, 0) << out;
    // The completion node follows the definition's own node in the program.
    bool found = false;
    // Expectations inside the visitor run only when a node of kind 99 turns up, so the flag is
    // needed to keep a missing node from passing silently. The node's object is the completed
    // array, with bound 10, and its scale field carries the earlier extern object as an integer.
    forEachNode([&](Node *n) {
        if (n->kind == 99) {
            found = true;
            EXPECT_EQ(getType(static_cast<Object>(n->object))[1], 10);
            EXPECT_EQ(getStorage(reinterpret_cast<Object>(n->scale)), 4);
        }
    });
    EXPECT_TRUE(found);
}

// `F g;` has the form of a variable declaration, but the object made is of kind 6, a function,
// with the one parameter of F. The type of a function object is its result type, hence the single
// word tpInt.
TEST_F(Declarations, ATypedefOfAFunctionTypeDeclaresFunctions) {
    std::string out = parse("typedef int F(int); F g; int g(int a);");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    Object g = global("g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(objKind(g), 6);
    EXPECT_EQ(getNumPars(g), 1);
    EXPECT_EQ(words(getType(g), 1), std::vector<TpWord>{tpInt});
    // The redeclaration named the parameter of the earlier one.
    EXPECT_EQ(getObjName(GiveObject(0, getBlock(g))), FindOrAddName("a"));
}

// Default arguments are merged across declarations before they are judged. In `int g(int a = 0,
// int b);` b has no default of its own, yet the row is accepted because the earlier declaration
// gave b the value 1. A second default for the same parameter is an error, even where the first
// was given long before.
TEST_F(Declarations, FunctionsMatchTheirEarlierDeclarations) {
    check({
        {"int f(int a = 1); int f(int a = 2);",
         "error: duplicated default parameter definition for parameter 1"},
        {"int g(int a, int b = 1); int g(int a = 0, int b);", nullptr},
        {"int f(int a = 1, int b);", "error: missing default value for parameter `b'"},
        {"int f(int = 1, int);", "error: missing default value for unnamed parameter"},
        {"static void h(); void h();", nullptr},
        {"void k(); static void k();", "error: cannot redeclare function `void k()' as static"},
        {"inline void k(); static void k();", nullptr, true},
        {"int f(); long f();", "error: type mismatch in redeclaration of `int f()'"},
        {"int f(int); int f(long); int f(char *);", nullptr},
        {"int f(int a, int a);", "error: multiple declaration of `a' in parameter scope"},
        {"int x; int x();", "error: multiple declaration of `x' in"},
        {"int x(); int x;", "error: multiple declaration of `x' in"},
        {"void f(void v);", "error: cannot declare object of type `void'"},
        {"void f(int, void);", "error: cannot declare object of type `void'"},
        {"void f(void, int);", "error: cannot declare object of type `void'"},
        {"int f(void); int f() { return 0; }", nullptr},
        {"int f() { return 0; } int f() { return 1; }",
         "error: function `int f()' is defined twice"},
        {"int f(int a, int b = a);",
         "error: local variable `a' cannot be used in a default parameter"},
        {"int f(int (&a)[]);", "error: reference to a zero-sized array is illegal", true},
        {"int f(int (*a)[]);", "error: function cannot have parameter of type pointer", true},
        {"int f(int a[], int b[3]); int f(int *a, int *b);", nullptr},
        {"int f(int g(int)); int f(int (*g)(int));", nullptr},
        {"int f(static int a);", "error: cannot specify static/extern for parameters"},
        {"int f(extern int a);", "error: cannot specify static/extern for parameters"},
        {"int f(typedef int a);", "error: cannot declare typedef as a function parameter"},
        {"void f() { static void g(); }",
         "error: cannot specify static for local function declaration"},
        {"void f() { inline void g(); }",
         "error: inline specifier shall not be used in local function declaration", true},
        {"auto int f();", "error: auto or register cannot be used"},
        {"virtual void f();", "error: cannot specify `virtual' outside class body"},
        {"int f() = 0;", "error: cannot specify initializer in function declaration"},
        {"int f() = 1;", "error: cannot specify initializer in function declaration"},
        {"int f(); inline int f() { return 0; }", nullptr},
        {"extern \"C\" int f(int); int f(int a) { return a; }", nullptr},
        {"const int f();", "warning: top-level cv-qualifiers are ignored for function return",
         false},
        {"int main() { return 0; }", nullptr},
        {"int main(int argc, char *argv[]) { return argc; }", nullptr},
        {"static int main() { return 0; }", "error: `main' cannot be static or inline"},
        {"void main() {}", "warning: return type for `main' changed to integer type", true},
    });
}

TEST_F(Declarations, AFunctionHasItsCompanionAndItsParameters) {
    std::string out = parse("static int f(int a, char *b);");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    Object f = global("f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(objKind(f), 6);
    EXPECT_EQ(getStorage(f), 3);
    EXPECT_EQ(getNumPars(f), 2);
    EXPECT_EQ(getForward(f), 1);
    Object companion = getAfter(f);
    // The object stored after a function has the type pointer to that function, its third word
    // being the function object itself. Other tests reach a function type through it, so the order
    // of these words matters to them.
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(objKind(companion), 1);
    EXPECT_EQ(getObjName(companion), FictName());
    EXPECT_EQ(getStorage(companion), 1);
    EXPECT_EQ(words(getType(companion), 3),
              (std::vector<TpWord>{tpPointer, tpFunction, reinterpret_cast<TpWord>(f)}));
    // FunctionParam counts from 1, whereas GiveObject counts the objects of a block from 0. The
    // second parameter is therefore 2 here, and would be 1 through GiveObject.
    Object b = FunctionParam(f, 2);
    EXPECT_EQ(objKind(b), 5);
    EXPECT_EQ(words(getType(b), 2), (std::vector<TpWord>{tpPointer, tpChar}));
    EXPECT_EQ(blockOwner(getBlock(f)), f);
    fresh();

    // An extern function; a definition clears the forward flag and stands in the tree.
    out = parse("int g(int); int g(int n) { return n; }");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    Object g = global("g");
    EXPECT_EQ(getStorage(g), 4);
    // The earlier function in this test was only declared and has forward 1; the body clears it to
    // 0. The parameter left unnamed in the declaration takes its name n from the definition.
    EXPECT_EQ(getForward(g), 0);
    EXPECT_EQ(getObjName(FunctionParam(g, 1)), FindOrAddName("n"));
}

TEST_F(Declarations, ParameterArraysAndFunctionsBecomePointers) {
    std::string out = parse("int f(int a[3], int g(int), char (*h)(long, short));");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    Object f = global("f");
    ASSERT_NE(f, nullptr);
    // The bound 3 leaves no trace: the parameter is a plain pointer to int, so it matches an `int
    // *` in another declaration.
    EXPECT_EQ(words(getType(FunctionParam(f, 1)), 2), (std::vector<TpWord>{tpPointer, tpInt}));
    // The function a parameter points to has the result and the parameters written for it.
    struct Pointee {
        int32_t parameter;
        TpWord result;
        std::vector<TpWord> parameters;
    };
    // Parameter 2 is written as a function and parameter 3 as a pointer to one, and both must end
    // up in the same form: pointer, function, then the function object as the third word.
    for (const Pointee &row : {Pointee{2, tpInt, {tpInt}}, Pointee{3, tpChar, {tpLong, tpShort}}}) {
        TypeChain p = getType(FunctionParam(f, row.parameter));
        // An assertion and not an expectation, because the third word is read as an object pointer
        // next; with another type in front of it that word would be something else. The count
        // check further down protects the loop over the parameters in the same way.
        ASSERT_EQ(words(p, 2), (std::vector<TpWord>{tpPointer, tpFunction})) << row.parameter;
        auto pointee = reinterpret_cast<Object>(p[2]);
        EXPECT_EQ(words(getType(pointee), 1), std::vector<TpWord>{row.result}) << row.parameter;
        ASSERT_EQ(getNumPars(pointee), static_cast<int32_t>(row.parameters.size()));
        for (size_t i = 0; i < row.parameters.size(); ++i)
            EXPECT_EQ(getType(GiveObject(static_cast<int32_t>(i), getBlock(pointee)))[0],
                      row.parameters[i])
                << row.parameter;
    }
}

} // namespace

namespace kvfront {
// These are defined in DeclarationFakes.cpp and repeated here by hand, so a change to a type there
// has to be made here too. All of the variables are global state that outlives a test, and the
// tests that use them reset them first.
extern std::vector<std::string> MemberBodies;
extern std::vector<int32_t> DeductionResults;
extern int32_t DeductionCalls;
std::string DumpTree(const Node *node);
} // namespace kvfront

namespace {

// Definitions outside the class are matched against the members declared inside it, with the same
// merging of defaults as for plain functions. An incomplete class may be named in an extern
// declaration or as a parameter of a function that is not defined, but an object of it cannot be
// defined.
TEST_F(Declarations, MembersFollowTheirClassRules) {
    check({
        {"struct S { int x; int f() { return x; } };", nullptr},
        {"struct S { int f(); int f(); };", "error: multiple declaration of `f' in"},
        {"struct S { int x; int x; };", "error: multiple declaration of `x' in"},
        {"struct S { int x; int x(); };", "error: multiple declaration of `x' in"},
        {"struct S { int x = 1; };",
         "error: cannot initialize non-static class members (use ctor-inits)", true},
        {"struct S { static const int s = 1; };", nullptr},
        {"struct S { static int s = 1; };", nullptr, true},
        {"struct S { static double d = 1.0; };",
         "error: initialized static member must have integral or enumeration type"},
        {"struct S { int b : 3; };", nullptr},
        {"struct S { double b : 3; };", "error: bit-field must be of an integral type"},
        {"struct S { long b : 3; };",
         "error: bit-fields of type `long' are allowed, but not supported in this implementation",
         true},
        {"union U { static int s; };", "error: union cannot have static data member"},
        {"int i; union U { int &r; };",
         "error: union cannot have member of type `int&' because of reference type"},
        {"struct S { static int g() const; };",
         "error: static member function cannot have `const' or `volatile' modifiers"},
        {"struct S { auto int x; };", "error: class member cannot be declared auto or register"},
        {"struct S { mutable const int m; };",
         "error: mutable class member `m' cannot have top-level const type modifier"},
        {"struct S { static int S; };", "error: member `S' has the same name as its class"},
        {"struct S { typedef int S; };", "error: member `S' has the same name as its class"},
        {"struct S { int f(); }; int S::f() { return 1; }", nullptr},
        {"struct S { int f(); }; int S::g() { return 1; }", "error: `g' is not a member of `S'"},
        {"struct S { int f(int a = 1); }; int S::f(int a = 2) { return a; }",
         "error: duplicated default parameter definition for parameter 1"},
        {"struct S { int f(int a, int b = 1); }; int S::f(int a = 0, int b) { return a + b; }",
         nullptr},
        {"struct S { static int s; }; int S::s = 1;", nullptr},
        {"struct S { static int s; }; long S::s;", "error: multiple declaration of `s' in"},
        {"struct S { void f(); }; void S::f();",
         "error: class member `void S::f()' declared outside its class body"},
        {"struct S { virtual void f(); };", nullptr},
        {"struct S; S s;", "error: cannot define object of incomplete type `struct S'"},
        {"struct S; extern S s;", nullptr},
        {"struct S; int f(S s);", nullptr},
        {"struct S { S(); }; S::S(int) {}", "error: `S' is not a member of `struct S'"},
        {"struct S { int f(int a, int a); };",
         "error: multiple declaration of `a' in parameter scope"},
    });
}

// Only a function's result may not be of an abstract class by that rule: a typedef, a pointer or a
// reference names the class freely, and an object gets its own message alone.
TEST_F(Declarations, AnAbstractClassIsRefusedAsAResultAndAsAnObjectOnly) {
    const std::string a = "struct A { virtual void f() = 0; }; ";
    // Row keeps a bare pointer, and the strings built here are temporaries that live until the end
    // of this full expression, which includes the call. Moving the rows into a variable declared
    // beforehand would leave the pointers dangling.
    check({
        {(a + "typedef A T;").c_str(), nullptr},
        {(a + "A *p; extern A &r;").c_str(), nullptr},
        {(a + "A f() { return *(A *)0; }").c_str(),
         "error: function cannot return abstract type `struct A'"},
        {(a + "A (*f)();").c_str(), "error: function cannot return abstract type `struct A'", true},
        {(a + "A a;").c_str(), "error: cannot define object of abstract type `struct A'"},
    });
    // The row above proves that the object's own message is printed, but not that the other one is
    // absent, so the unit is parsed once more for that. The tables are empty again because check
    // ends each row with fresh.
    EXPECT_EQ(parse(a + "A a;").find("function cannot return"), std::string::npos);
}

TEST_F(Declarations, AMemberBodyIsReplayedAfterItsClassWithTheClassComplete) {
    // The log is global and grows with each replayed body, so entries of earlier tests would shift
    // the indexes used here.
    MemberBodies.clear();
    // y is declared after the bodies that use it: they are read once the class is complete.
    std::string out =
        parse("struct S { int f() { return y; } int g(int n) { return n; } int y; };");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    ASSERT_EQ(MemberBodies.size(), 2u);
    // y is the member of the object that __this points to; n is g's parameter.
    EXPECT_EQ(MemberBodies[0], "{32(58(87(57:__this 57:y)))}");
    // The text reads from the outside in: braces for the statement list, 32 for the return
    // statement, 58 around its value, and 57 with a name for a reference to an object. A parameter
    // is referred to directly, without the node 87 that joins __this and the member y in the first
    // body.
    EXPECT_EQ(MemberBodies[1], "{32(58(57:n))}");
    Object s = global("S");
    ASSERT_NE(s, nullptr);
    Object f = LookupInBlock(getBlock(s), nullptr, FindOrAddName("f"), 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(objKind(f), 7);
    EXPECT_EQ(getInline(f), 1) << "defined in its class";
    // Object 0 of a member function's block is its hidden first parameter, so written parameters
    // start at 1. The leading tpConst in its type makes the pointer constant, not the class it
    // points to.
    Object self = GiveObject(0, getBlock(f));
    EXPECT_EQ(getObjName(self), PredefinedName(Pn::This));
    EXPECT_EQ(words(getType(self), 4),
              (std::vector<TpWord>{tpConst, tpPointer, tpStruct, reinterpret_cast<TpWord>(s)}));
    Object companion = getAfter(f);
    // The companion of a member function is of kind 3, where that of a function outside a class is
    // of kind 1.
    EXPECT_EQ(objKind(companion), 3);
    EXPECT_EQ(getObjName(companion), FictName());
    fresh();

    // Without the class complete the same use would be an unknown name.
    out = parse("int f() { return y; } int y;");
    EXPECT_NE(out.find("unknown identifier `y'"), std::string::npos) << out;
}

TEST_F(Declarations, AStaticMemberDefinedOutsideItsClassStandsInTheTree) {
    std::string out = parse("struct S { static int s; }; int S::s = 7;");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    Object s = LookupInBlock(getBlock(global("S")), nullptr, FindOrAddName("s"), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(objKind(s), 3);
    EXPECT_EQ(getStorage(s), 3);
    // The definition does not make a new object: it is the member in the class block that leads to
    // the declaration node. That node has kind 56, as for an ordinary variable, and its first
    // operand is the initialiser, printed as constant 7.
    auto *node = reinterpret_cast<Node *>(getObjNode(s));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, 56);
    EXPECT_EQ(DumpTree(Operand(node, 1)), "40:7");
}

TEST_F(Declarations, AConstMemberFunctionHasAConstThis) {
    std::string out = parse("struct S { int f() const; static int g(); };");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    Object s = global("S");
    Object f = LookupInBlock(getBlock(s), nullptr, FindOrAddName("f"), 0);
    ASSERT_NE(f, nullptr);
    // The const after the parameter list adds a word behind tpPointer, so the class pointed to is
    // constant as well. That makes five words where a member function without it has four. The
    // static g has no such parameter at all, hence its count of 0.
    EXPECT_EQ(
        words(getType(GiveObject(0, getBlock(f))), 5),
        (std::vector<TpWord>{tpConst, tpPointer, tpConst, tpStruct, reinterpret_cast<TpWord>(s)}));
    Object g = LookupInBlock(getBlock(s), nullptr, FindOrAddName("g"), 0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(getStorage(g), 3);
    EXPECT_EQ(getNumPars(g), 0);
}

} // namespace

namespace {

// `S(S)` is refused, but `S(S s, int i = 0)` is accepted although it can be called with one S as
// well; g++ refuses it, hence the own-rule mark. A repeated destructor is reported under the name
// `S', without the tilde.
TEST_F(Declarations, ConstructorsDestructorsAndConversionsHaveTheirOwnRules) {
    check({
        {"struct S { S(); S(int); };", nullptr},
        {"struct S { S(); S(); };", "error: multiple declaration of `S' in"},
        {"struct S { S(S); };",
         "error: constructor of `struct S' cannot have parameter of the same type"},
        {"struct S { S(S s, int i = 0); };", nullptr, true},
        {"struct S { virtual S(); };", "error: constructor cannot be virtual"},
        {"struct S { static S(); };", "error: constructor cannot be static"},
        {"struct S { int S(); };", "error: constructor cannot return a value"},
        {"struct S { ~S(); };", nullptr},
        {"struct S { ~S(); ~S(); };", "error: multiple declaration of `S' in"},
        {"struct S { static ~S(); };", "error: destructor cannot be static"},
        {"struct S { int ~S(); };", "error: destructor cannot return a value"},
        {"struct S { S(); ~S(); }; S::S() {} S::~S() {}", nullptr},
        {"struct S { S() {} ~S() {} int f() { return 1; } };", nullptr},
    });
}

// Conversion function names come from the operator-name layer; the declarator is given here as
// the grammar gives it: the name operator, the target type, the cv words.
TEST_F(Declarations, AConversionFunctionIsFoundAgainByItsTargetAndItsThis) {
    parse("struct S;");
    fresh();
    // The class is built by hand in the steps of the tests' ClassSpecifier: object, storage code,
    // block, forward flag, scope. The forward flag stays 1 while the class counts as still open,
    // and the final part of the test depends on clearing it.
    Object cls = DeclareObject(FindOrAddName("S"), 9);
    setStorage(cls, tpStruct);
    NewTableBlock(cls);
    setForward(cls, 1);
    PushScope(cls);
    auto declare = [](int32_t cv) {
        // The declarator receives the record as an integer holding its address. Being static, the
        // record still exists once the lambda has returned, and it is emptied on each call so that
        // nothing carries over.
        static QualifiedNameRecord record;
        record = QualifiedNameRecord{};
        record.name = ConversionName();
        Object f = ConversionDeclarator(reinterpret_cast<intptr_t>(&record), 0, 0,
                                        SimpleType(tpInt), nullptr, cv, nullptr, 0);
        // Closing the function scope after each declarator leaves the class on top again, so the
        // next conversion is declared as a member of S and not inside the previous function.
        CloseFunctionScope(0);
        return f;
    };
    Object first = declare(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(objKind(first), 8);
    EXPECT_EQ(words(getType(first), 1), std::vector<TpWord>{tpInt});
    Object constant = declare(static_cast<int32_t>(FfConst));
    EXPECT_EQ(objKind(constant), 8) << "a const this makes another conversion";
    EXPECT_EQ(printed(), "");
    // The same target and the same cv words while the class is open are a duplicate: the error is
    // printed and the object returned has kind 21 in place of 8. Once forward is 0, the same call
    // is taken as the definition of the first conversion and returns it.
    Object again = declare(0);
    EXPECT_EQ(objKind(again), 21);
    EXPECT_NE(printed().find("error: multiple declaration of `operator'"), std::string::npos);
    setForward(cls, 0);
    EXPECT_EQ(declare(0), first) << "the definition outside the complete class";
    PopScope();
}

// The friend declaration inside S makes a function in the outermost scope, and the later
// definition of g must find that object instead of making another. The friend list is on the
// function's side, counted from 1, and its entry is checked by kind and name.
TEST_F(Declarations, AFriendFunctionKeepsItsClassAmongItsFriends) {
    std::string out = parse("struct S { friend int g(int); }; int g(int n) { return n; }");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    Object g = global("g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(objKind(g), 6);
    ASSERT_EQ(getFriends(g), 1);
    Object entry = getFriend(g, 1);
    EXPECT_EQ(objKind(entry), 9);
    EXPECT_EQ(getObjName(entry), FindOrAddName("S"));
}

// A plain inner block may declare x anew, but the body of an if, for or while may not repeat a
// name from its condition or its for-init part. The message names the kind of statement, so each
// of the three is tried.
TEST_F(Declarations, ANameDeclaredInAConditionIsNotDeclaredAgainInItsBody) {
    check({
        {"int f() { if (int x = 1) { int x = 2; return x; } return 0; }",
         "error: multiple declaration of `x' in if statement"},
        {"int f() { for (int i = 0; i;) { int i; } return 0; }",
         "error: multiple declaration of `i' in for statement"},
        {"int f() { while (int w = 1) { int w = 0; return w; } return 0; }",
         "error: multiple declaration of `w' in while statement"},
        {"int f() { if (int x = 1) { int y = x; return y; } return 0; }", nullptr},
    });
}

TEST_F(Declarations, AnAnonymousUnionLendsItsMembersToTheScope) {
    check({
        {"static union { int a; long b; }; int f() { return a; }", nullptr},
        {"union { int a; };", "error: global anonymous union must be static"},
        {"int a; static union { int a; };", "error: duplicate declaration of `a'"},
        {"int f() { union { int x; long y; }; return x; }", nullptr},
        {"struct S { union { int p; }; int q() { return p; } };", nullptr},
    });
    parse("static union { int a; };");
    Object a = global("a");
    ASSERT_NE(a, nullptr);
    // The name a is an object of its own kind, 28, and its cell 6 leads to the hidden variable
    // that has the union type. The static written before the union applies to that variable, so
    // its storage code is 3.
    EXPECT_EQ(objKind(a), 28);
    Object hidden = cellPtr<Cell>(a, 6);
    EXPECT_EQ(getObjName(hidden), PredefinedName(Pn::Hidden));
    EXPECT_EQ(getStorage(hidden), 3);
    EXPECT_EQ(getType(hidden)[0], tpUnion);
}

TEST_F(Declarations, ADestructorHasTwoParameters) {
    std::string out = parse("struct S { S(int n); ~S(); };");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    Object s = global("S");
    Block block = getBlock(s);
    Object ctor = nullptr, dtor = nullptr;
    // The constructor and destructor are told apart by a byte of the object, 1 and 2, so the whole
    // class block is searched by index. A lookup by the name S would not say which of them it had
    // found.
    for (int32_t i = 0; i < static_cast<int32_t>(getObjWord110(block)); ++i) {
        Object o = GiveObject(i, block);
        if (objKind(o) == 7 && getKind7Byte22(o) == 1)
            ctor = o;
        if (objKind(o) == 7 && getKind7Byte22(o) == 2)
            dtor = o;
    }
    ASSERT_NE(ctor, nullptr);
    ASSERT_NE(dtor, nullptr);
    // `S(int n)` has one written parameter but counts two. The destructor has none written and
    // also counts two, __this and a hidden one. Their results differ as well: the constructor's
    // type is a pointer to the class, the destructor's is void.
    EXPECT_EQ(getNumPars(ctor), 2);
    EXPECT_EQ(words(getType(ctor), 3),
              (std::vector<TpWord>{tpPointer, tpStruct, reinterpret_cast<TpWord>(s)}));
    EXPECT_EQ(getNumPars(dtor), 2);
    EXPECT_EQ(getObjName(GiveObject(0, getBlock(dtor))), PredefinedName(Pn::This));
    EXPECT_EQ(getObjName(GiveObject(1, getBlock(dtor))), PredefinedName(Pn::Hidden));
    EXPECT_EQ(words(getType(dtor), 1), std::vector<TpWord>{tpVoid});
}

// A template parameter list pending when a variable or typedef name is declared: error 380 and
// the list is dropped; a function takes it.
TEST_F(Declarations, OnlyAFunctionTakesAPendingTemplateParameterList) {
    // A variable and a typedef name are tried separately, since both must refuse the list. The two
    // halves of the message are searched for apart because the declared name stands between them.
    // A list left in place would be taken up by the next declaration.
    for (const char *source : {"int x;", "typedef int T;"}) {
        NewTemplateParList();
        std::string out = parse(source);
        EXPECT_NE(out.find("error: `"), std::string::npos) << source << out;
        EXPECT_NE(out.find("' cannot be template"), std::string::npos) << source << out;
        EXPECT_EQ(PendingTemplateParList(), nullptr) << source;
        fresh();
    }
    Object list = NewTemplateParList();
    std::string out = parse("int f(int);");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    // The function must hold the very list that was pending, compared by address and not by
    // content.
    EXPECT_EQ(getTmplPar(global("f")), list);
    fresh();
    // A list left pending by a unit is gone once the tables start over.
    NewTemplateParList();
    fresh();
    out = parse("int x;");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

// `B::f` cannot be defined while A is still open, although B itself is closed. Naming it there as
// a friend is allowed, and so is the definition once A has ended.
TEST_F(Declarations, AMemberIsNotRedeclaredInsideAnotherOpenClass) {
    check({
        {"struct A { struct B { void f(); }; void B::f() {} };",
         "error: multiple declaration of `f' in"},
        {"struct B { void f(); }; struct A { friend void B::f(); };", nullptr},
        {"struct A { struct B { void f(); }; }; void A::B::f() {}", nullptr},
    });
}

TEST_F(Declarations, FunctionTypesMatchForDeductionParameterByParameter) {
    std::string out = parse("int f(int, char); int g(long, short); int h(int); int v;");
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    // The type of a function object is only its result, so the whole function type is taken from
    // the companion. Its chain starts with tpPointer, and adding 1 steps over that word to
    // tpFunction.
    auto functionType = [](const char *name) { return getType(getAfter(global(name))) + 1; };
    struct Case {
        const char *argument;
        std::vector<int32_t> results; // what the comparer answers, in order
        int32_t expected;
        int32_t calls;
    };
    // Both parameters are compared first and the results last, so a full comparison of f with g
    // takes three calls. A 2 is remembered while the comparison goes on: {1, 2, 1} gives 2.
    // Results of 3, 4 or 5 are returned at once, so {1, 5} stops after two calls, and {2, 1, 4}
    // gives 4 because the later failure outweighs the 2.
    for (const Case &row : {
             Case{"g", {1, 1, 1}, 1, 3},
             Case{"g", {1, 2, 1}, 2, 3}, // a parameter not decided yet: not decided at all
             Case{"g", {2, 1, 4}, 4, 3}, // the results decide when they fail
             Case{"g", {3}, 3, 1},       // a conflict ends the comparison at once
             Case{"g", {1, 5}, 5, 2}, Case{"g", {1, 4}, 4, 2},
             Case{"h", {}, 4, 0}, // the parameter counts differ
         }) {
        DeductionResults = row.results;
        // The comparer uses the count of calls as its index into the script, so both must be set
        // anew for each row; a count left over would skip the first answers.
        DeductionCalls = 0;
        EXPECT_EQ(MatchFunctionTypes(functionType("f"), functionType(row.argument)), row.expected)
            << row.argument << " " << row.results.size();
        EXPECT_EQ(DeductionCalls, row.calls);
    }
    // Not a function on the argument side.
    DeductionResults.clear();
    DeductionCalls = 0;
    EXPECT_EQ(MatchFunctionTypes(functionType("f"), getType(global("v"))), 4);
    EXPECT_EQ(DeductionCalls, 0);
}

// D inherits from A through B and through C, which makes two paths and a count of 2; E has B alone
// and gets 1. The order of the arguments matters: A is a base of D and not the reverse, so the
// last call gives 0.
TEST_F(Declarations, ABaseIsCountedOncePerPathToIt) {
    Object a = declareClass("A"), b = declareClass("B"), c = declareClass("C");
    Object d = declareClass("D"), e = declareClass("E");
    addBase(b, a);
    addBase(c, a);
    addBase(d, b);
    addBase(d, c);
    addBase(e, b);
    EXPECT_EQ(CountBaseOccurrences(d, a), 2);
    EXPECT_EQ(CountBaseOccurrences(e, a), 1);
    EXPECT_EQ(CountBaseOccurrences(d, b), 1);
    EXPECT_EQ(CountBaseOccurrences(a, d), 0);
}

} // namespace
