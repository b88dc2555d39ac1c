// Units whose constructs lie under language features that no dialect of the command line
// switches on: each row compiles in a child process with its features added to those of the
// dialect, and is judged by its exit code and messages. A valid unit's module reads back through
// the test loader as the tree the run built.

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/driver/KVCppStarterApp.h"
#include "compiler/persist/tests/ModuleDump.h"
#include "compiler/persist/tests/TreeFixtures.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/Verbalize.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QOR::LCG::KV::BackendFactory_KV2103 factory;

struct Row {
    std::vector<int> features;
    const char *file;
    const char *dialect; // "" for C++
    const char *source;
    int exit;
    const char *messages; // with "$WORK" for the scratch folder
};

struct Outcome {
    int exit = -1;
    std::string messages;
};

// Compiles one row in a child process, its standard output kept in the scratch folder, and
// writes the dump of the tree the run built beside the module.
Outcome compileInChild(const kvtest::ScratchDir &dir, const Row &row) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        int code = 3;
        {
            const int out = open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || dup2(out, 1) < 0)
                _exit(4);
            const std::string source = dir / row.file;
            std::vector<std::string> words = {"kvcpp", "-P0", source};
            if (*row.dialect != 0)
                words.insert(words.begin() + 1, row.dialect);
            std::vector<char *> argv;
            for (std::string &word : words)
                argv.push_back(word.data());
            // The dialect's tables only add features, so these stay on.
            for (int feature : row.features)
                QOR::FEC::setFeature(feature, true);
            QOR::IRI::TTT tree;
            QOR::KVCppStarterApp app(&factory);
            if (app.parse(static_cast<int>(argv.size()), argv.data()))
                code = app.run(&tree);
            // Both dumps name entities the same way, as the parent's reading of the module does.
            QOR::IRI::setCPPLikeVerbalization(*row.dialect == 0);
            kvtest::writeBytes(dir / "tree.txt", QOR::IRI::testing::dumpTree(tree));
            QOR::IRI::TTT::set_ttt(nullptr);
        }
        std::fflush(nullptr);
        _exit(code);
    }
    Outcome outcome;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return outcome;
    outcome.exit = WEXITSTATUS(status);
    outcome.messages = kvtest::readBytes(dir / "stdout.txt");
    for (size_t at = outcome.messages.find(dir.path()); at != std::string::npos;
         at = outcome.messages.find(dir.path(), at))
        outcome.messages.replace(at, dir.path().size(), "$WORK");
    return outcome;
}

std::string withoutProcessedMarks(std::string dump) {
    const std::string mark = " Procd;";
    for (size_t at = dump.find(mark); at != std::string::npos; at = dump.find(mark, at))
        dump.erase(at, mark.size());
    return dump;
}

void check(const Row &row) {
    SCOPED_TRACE(row.source);
    kvtest::ScratchDir dir("features");
    kvtest::writeBytes(dir / row.file, row.source);
    const Outcome outcome = compileInChild(dir, row);
    EXPECT_EQ(outcome.exit, row.exit);
    EXPECT_EQ(outcome.messages, row.messages);
    if (row.exit != 0 || outcome.exit != 0)
        return;
    QOR::IRI::setCPPLikeVerbalization(*row.dialect == 0);
    EXPECT_EQ(QOR::TUF::testing::dumpModuleFile((dir / "t.ir").c_str()),
              "module t\n" + withoutProcessedMarks(kvtest::readBytes(dir / "tree.txt")));
}

constexpr int autoDeduction = 184;

// With auto deducing types, a function declarator may name its return type after the
// parameters; without it, auto is the storage class and the form is refused.
TEST(FeatureUnits, TrailingReturnTypesWithAutoDeduction) {
    const Row rows[] = {
        {{autoDeduction},
         "t.cpp",
         "",
         "auto f(int x) -> int;\nauto f(int x) -> int { return x; }\n"
         "auto g() -> int * { return 0; }\nint h() { return f(1) + *g(); }\n",
         0,
         ""},
        {{autoDeduction},
         "t.cpp",
         "",
         "auto p(int) -> int (*)(char);\nint (*q(int))(char);\n",
         0,
         ""},
        {{autoDeduction},
         "t.cpp",
         "",
         "auto f() -> int;\nlong f();\n",
         1,
         "$WORK/t.cpp (2, 10): error 0200: Type mismatch in redeclaration of 'int ::f()'\n"},
        {{autoDeduction},
         "t.cpp",
         "",
         "const auto f() -> int;\n",
         1,
         "$WORK/t.cpp (1, 23): error 0871: functional type with trailing return type must have "
         "the only type specifier 'auto'\n"
         "$WORK/t.cpp (1, 23): warning 0347: Top-level cv-qualifiers are ignored for function "
         "return type\n"},
        {{},
         "t.cpp",
         "",
         "auto f() -> int;\n",
         1,
         "$WORK/t.cpp (1, 17): error 0871: functional type with trailing return type must have "
         "the only type specifier 'auto'\n"
         "$WORK/t.cpp (1, 17): error 0064: Function must not be declared as 'auto' or "
         "'register'\n"},
    };
    for (const Row &row : rows)
        check(row);
}

constexpr int sfrWords = 137, keilWords = 139;

// A register's address lies in the chip's 16-bit register space. The grammar has register
// declarations among the namespace-scope declarations only, so inside a body one is a syntax
// error.
TEST(FeatureUnits, RegisterDeclarations) {
    const Row rows[] = {
        {{sfrWords, keilWords},
         "t.c",
         "-Tc",
         "sfr P = 0x80;\nsfr Q = 65535;\nsbit B = 3;\n",
         0,
         ""},
        {{sfrWords},
         "t.c",
         "-Tc",
         "sfr P = 65536;\n",
         1,
         "$WORK/t.c (1, 15): error 1046: Illegal initializer\n"},
        {{sfrWords},
         "t.c",
         "-Tc",
         "sfr P = -1;\n",
         1,
         "$WORK/t.c (1, 12): error 1046: Illegal initializer\n"},
        {{sfrWords},
         "t.c",
         "-Tc",
         "void f(void) { sfr P = 1; }\n",
         1,
         "$WORK/t.c (1, 16): error 0425: Syntax error in expression before 'sfr'\n"},
    };
    for (const Row &row : rows)
        check(row);
}

constexpr int contextualKeywords = 207;

// With the contextual keywords, final and override after a member declarator mark the member;
// each may be written once, and no other word stands there. They belong to non-static member
// functions declared in a class body only; a plain declaration has no place for them at all.
// A class with virtual functions then waits for its virtual-function table. Without the
// keywords the word is a syntax error, never dropped in silence.
TEST(FeatureUnits, VirtSpecifiersOfMemberDeclarators) {
    const Row rows[] = {
        {{contextualKeywords},
         "t.cpp",
         "",
         "struct S { virtual void f() final final; virtual void g() override final override;\n"
         "  virtual void h() sealed; static void s() final; };\n",
         1,
         "$WORK/t.cpp (1, 41): error 0895: virt-specifier 'final' has been already specified\n"
         "$WORK/t.cpp (1, 83): error 0895: virt-specifier 'override' has been already "
         "specified\n"
         "$WORK/t.cpp (2, 27): error 0896: illegal virt-specifier\n"
         "$WORK/t.cpp (2, 50): error 0898: virt-specifiers may only be specified in a "
         "declaration of a member function inside class\n"
         "$WORK/t.cpp (1, 11): error 0900: function 'g' having an 'override' specifier does not "
         "override any virtual function from a base class\n"},
        // Each declarator of a list has its own: a later one is checked as the first is.
        {{contextualKeywords},
         "t.cpp",
         "",
         "struct S { static void s(), t() final; virtual void u() final, v(); };\n",
         1,
         "$WORK/t.cpp (1, 39): error 0898: virt-specifiers may only be specified in a "
         "declaration of a member function inside class\n"},
        {{contextualKeywords},
         "t.cpp",
         "",
         "void g() override;\nvoid h() final {}\n",
         1,
         "$WORK/t.cpp (1, 10): error 0422: Syntax error in declaration before 'override'\n"
         "$WORK/t.cpp (2, 17): error 0898: virt-specifiers may only be specified in a "
         "declaration of a member function inside class\n"},
        {{},
         "t.cpp",
         "",
         "struct S { int x; };\nvoid g() final {}\n",
         1,
         "$WORK/t.cpp (2, 10): error 0422: Syntax error in declaration before 'final'\n"},
    };
    for (const Row &row : rows)
        check(row);
}

constexpr int autoTypes = 184, constantCommas = 190, bracedInitialisation = 197;

// Initialisers under later language features. A constexpr reference bound to a value makes a
// temporary for it, which the comma that defines it lets the evaluator see; an lvalue binds
// directly. Such references, and constexpr pointers, read back as the object they designate. auto
// needs an initialiser, and one whose typing failed leaves the variable rejected without further
// reports; deducing the type from a typed initialiser needs the templates' deduction, not built.
// Braced scalars: an empty list is the zero value, nested braces around one element are peeled, two
// elements are error 145, and an element may not narrow.
TEST(FeatureUnits, InitialisersUnderLaterFeatures) {
    const Row rows[] = {
        {{constantCommas},
         "t.cpp",
         "",
         "constexpr const int &r = 5, &s = 6;\n"
         "void f() { static constexpr const int &t = 7; }\n"
         "struct S { int m; };\nconstexpr S o = {2};\nconstexpr const int &m = o.m;\n",
         0,
         ""},
        {{constantCommas},
         "t.cpp",
         "",
         "constexpr int x = 7;\nconstexpr const int &r = x, &t = 5;\nconstexpr const int *p = &x;\n"
         "static_assert(r == 7 && t == 5 && *p == 7 && &r == p, \"\");\n",
         0,
         ""},
        {{autoTypes},
         "t.cpp",
         "",
         "auto q;\nauto x = nosuch;\nint y = q + x;\n",
         1,
         "$WORK/t.cpp (1, 8): error 0773: 'auto' type cannot be deduced (initializer required)\n"
         "$WORK/t.cpp (2, 10): error 0019: Identifier 'nosuch' is undefined\n"},
        {{autoTypes},
         "t.cpp",
         "",
         "auto x = 1;\nlong l = 2;\nauto &r = l;\nstatic_assert(sizeof(r) == sizeof(long), \"\");\n"
         "auto a = x, b = l;\n",
         1,
         "$WORK/t.cpp (5, 19): error 0775: deduced 'auto' type doesn't match the type deduced "
         "previously\n"},
        {{bracedInitialisation},
         "t.cpp",
         "",
         "int x{};\nconst int y{{5}};\nstatic_assert(y == 5, \"\");\nint a[2]{1, 2};\n",
         0,
         ""},
        {{bracedInitialisation},
         "t.cpp",
         "",
         "int x{1, 2};\n",
         1,
         "$WORK/t.cpp (1, 1): error 0145: Aggregate initializer for 'x' is not allowed\n"},
        {{bracedInitialisation},
         "t.cpp",
         "",
         "int x{3.0};\nint a[2] = {1, 2.5};\n",
         1,
         "$WORK/t.cpp (1, 7): error 0848: narrowing error\n"
         "$WORK/t.cpp (2, 16): error 0848: narrowing error\n"
         "$WORK/t.cpp (2, 16): warning 0237: Possible incorrect rounding floating value "
         "(2.500000e+00) to integer value\n"},
    };
    for (const Row &row : rows)
        check(row);
}

constexpr int emptyArrays = 59;

// Where arrays without elements are accepted, a C++ class may end in one: a member after it gives
// 680, and a base class that ends in one 682. Without the feature the member is refused (554).
TEST(FeatureUnits, ClassesEndingInArraysWithoutElements) {
    const Row rows[] = {
        {{emptyArrays},
         "t.cpp",
         "",
         "struct U { int n; int u[]; };\nint first(U *p) { return p->u[0]; }\n",
         0,
         ""},
        {{emptyArrays},
         "t.cpp",
         "",
         "struct S { int n; int a[]; int b; };\n",
         1,
         "$WORK/t.cpp (1, 34): error 0680: 'S' has an illegal zero-sized array\n"},
        {{emptyArrays},
         "t.cpp",
         "",
         "struct A { int n; int a[]; };\nstruct B : A { int m; };\n",
         1,
         "$WORK/t.cpp (2, 25): error 0682: Base classes cannot contain zero-sized arrays\n"},
    };
    for (const Row &row : rows)
        check(row);
}

constexpr int delegatingConstructors = 194;

// A mem-initializer naming the constructor's own class delegates where the dialect has
// delegation: the one entry is kept, and a second is error 857. Without the feature the class is
// neither a base nor a member.
TEST(FeatureUnits, DelegatingConstructors) {
    const Row rows[] = {
        {{delegatingConstructors},
         "t.cpp",
         "",
         "struct P { int x, y; P(int a, int b) : x(a), y(b) {} P(int a) : P(a, 2 * a) {}\n"
         "  P() : P(7) {} };\nP p;\n",
         0,
         ""},
        {{delegatingConstructors},
         "t.cpp",
         "",
         "struct X { int m; X(int v) : m(v) {} X(char) : X(2), m(3) {} };\n",
         1,
         "$WORK/t.cpp (1, 57): error 0857: More than one member initializer in mem-initializer "
         "list of delegating constructor 'X::X(char)'\n"},
        {{},
         "t.cpp",
         "",
         "struct X { int m; X(int v) : m(v) {} X() : X(1) {} };\n",
         1,
         "$WORK/t.cpp (1, 42): error 0673: Entity 'X' in ctor-initializer for 'class X' is neither "
         "a direct base class nor a class member\n"},
    };
    for (const Row &row : rows)
        check(row);
}

} // namespace
