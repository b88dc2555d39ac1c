// Units of object, typedef, namespace, class and enumeration declarations and function definitions
// through the whole front end and the module file: a phase-0 run succeeds, and the module it
// writes reads back through the test loader as the tree the run built.

#include "compiler/app/driver/tests/FrontEndChild.h"
#include "compiler/persist/tests/ModuleDump.h"
#include "compiler/tree/Verbalize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    const char *file;
    const char *dialect; // "" for C++
    const char *source;
};

const Row rows[] = {
    {"t.c", "-Tc", "int x; typedef int T; T y;\n"},
    {"t.c", "-Tc", "int x; int x; extern int z; static int s; int *p, **q;\n"},
    {"t.c", "-Tc99", "typedef unsigned long U; U a, *b; const int c;\n"},
    {"t.c", "-Tc", "typedef int T; typedef int T; T t;\n"},
    {"t.c", "-Tc", "\n"},
    {"t.cpp", "", "int x; typedef int T; T y; extern int x;\n"},
    {"t.cpp", "", "typedef int T; typedef int T; int *p, **q, r;\n"},
    {"t.cpp", "", "namespace N { extern int x; } int N::x; using namespace N; int y;\n"},
    {"t.cpp", "", "namespace A { namespace B { int b; } } namespace A { int a; }\n"},
    {"t.cpp", "", "using T = int; using T = int; T x; typedef T U; U u;\n"},
    // Function bodies of declarations, blocks, labels, jumps and loops.
    {"t.c", "-Tc",
     "void f(void) { int a; { int b; L: ; goto M; } M: for (;;) { { break; } }\n"
     "  for (;;) continue; goto L; }\n"},
    {"t.cpp", "", "void g() { for (int i;;) { int j; break; } { int k; } for (;;) { } }\n"},
    {"t.c", "-Tc", "int f(); int f(int); int f(int x) {} static void s(void) { return; }\n"},
    {"t.c", "-Tc", "void g(void) { int a; { int b; } } void h(int x) { L: goto L; }\n"},
    {"t.c", "-Tc", "int f(a, b) int a; char *b; { } int g(x) { }\n"},
    {"t.cpp", "", "int f(int); int f(double); extern \"C\" { int c(int); } int main() {}\n"},
    {"t.cpp", "", "namespace N { void f(int); } void N::f(int) {} void g() { void h(int); }\n"},
    {"t.cpp", "", "void f(); void f() {} void f(int) {} void d() = delete; extern \"C\" int x;\n"},
    // Bodies whose expressions are names, literals, strings and sizeof.
    {"t.c", "-Tc",
     "void f(int a) { int x; x; a; 1; 0x10u; 1.5f; 2.0; 'c'; \"s\" \"t\"; sizeof(int);\n"
     "  sizeof x; sizeof(sizeof a); (x, 1); for (;;) { } }\n"},
    // Initialised objects: scalars, brace elision, designators and strings.
    {"t.c", "-Tc", "int x = 1; int a[] = {1, 2, 3}; int m[2][2] = {1, 2, 3}; char s[] = \"ab\";\n"},
    {"t.c", "-Tc99", "int b[] = {[9] = 1}; int d[2][3] = {[1][1] = 5, 6, [0] = {1}};\n"},
    {"t.c", "-Tc", "void f(void) { int y = 2; int z = y; char t[4] = {\"ab\"}; }\n"},
    {"t.cpp", "", "int x = {}; static_assert(1, \"one\"); char c[3] = \"ab\";\n"},
    // decltype specifiers, throw lists and a default argument.
    {"t.cpp", "", "int x; decltype(x) y; decltype((x)) r = x; int f(int a = 1);\n"},
    {"t.cpp", "", "void f() throw(); void g() throw(int, char *); int (*fp)() throw();\n"},
    // C99 bodies with their function-name variable, and compound literals.
    {"t.c", "-Tc99", "const char *f(void) { return __func__; } void g(void) { }\n"},
    {"t.c", "-Tc99", "int f(void) { int *p = (int[]){1, 2}; return (int){3} + p[1]; }\n"},
    // A condition converted to bool and a parenthesised name first in a statement.
    {"t.c", "-Tc", "void f(int a) { if (a) { } (a); \"s\"; sizeof a; }\n"},
    // Structures, unions and enumerations: the class's statements stay inside its block.
    {"t.c", "-Tc", "struct S { int a; char c; unsigned b : 3; int : 0; long d; } *p;\n"},
    {"t.c", "-Tc99",
     "union U { int x; struct S { int q; } s; } *u; enum E { A, B = 5, C }; enum E e;\n"},
    {"t.c", "-Tc", "struct O { struct I { int i; } in; enum G { H } g; }; struct I *q;\n"},
    {"t.c", "-Tc", "struct T; struct T *t; struct T { int x; }; enum { D = 1, F } f;\n"},
};

// Compiles one row in a child process: its exit code.
int compileRow(const kvtest::ScratchDir &dir, const Row &row) {
    std::vector<std::string> words = {"-P0", dir / row.file};
    if (*row.dialect != 0)
        words.insert(words.begin(), row.dialect);
    return kvtest::compileInChild(dir, words);
}

TEST(RoundTrip, ValidUnitsWriteModulesThatReadBackAsTheirTrees) {
    for (const Row &row : rows) {
        SCOPED_TRACE(row.source);
        kvtest::ScratchDir dir("roundtrip");
        kvtest::writeBytes(dir / row.file, row.source);
        ASSERT_EQ(compileRow(dir, row), 0);
        // The child names types as its dialect does (a C structure is "struct"); so does the
        // dump of what it wrote.
        QOR::IRI::setCPPLikeVerbalization(*row.dialect == 0);
        EXPECT_EQ(QOR::TUF::testing::dumpModuleFile((dir / "t.ir").c_str()),
                  "module t\n" +
                      kvtest::withoutProcessedMarks(kvtest::readBytes(dir / "tree.txt")));
    }
}

} // namespace
