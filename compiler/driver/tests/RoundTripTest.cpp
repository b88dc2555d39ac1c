// Units of object, typedef, namespace, class and enumeration declarations and function definitions
// through the whole front end and the module file: a phase-0 run succeeds, and the module it
// writes reads back through the test loader as the tree the run built.

#include "compiler/driver/tests/FrontEndChild.h"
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
    // Class templates with their parameter lists, defaults and a redeclaration merged into the
    // first declaration.
    {"t.cpp", "",
     "template<class T, int N = 4, class... Ts> struct A { T a[N]; };\n"
     "template<class T, class U = int> struct D; template<class X, class Y> struct D { X x; };\n"},
    // Function templates redeclared, defined and overloaded with a plain function.
    {"t.cpp", "",
     "template<class T> T f(T); template<class U> U f(U x) { return x; }\n"
     "template<class T, class U = int> int f(T, U); int f(int); namespace N { template<class T> "
     "void n(T); }\n"},
    // Member templates of a class and of a class template, one defined outside its class, and
    // friend templates, whose parameters go with them to the enclosing namespace.
    {"t.cpp", "",
     "struct S { template<class T> void m(T); template<class U, int N = 2> static int s(U); };\n"
     "template<class T> void S::m(T) {} template<class T> struct C { template<class U> void "
     "g(U, T); };\n"
     "struct A { template<class T> friend class F; template<class T> friend void f(T); };\n"},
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
    // C++ bodies: functional conversions, keyword casts, alignof, qualified names, a literal of
    // two characters and an overloaded name resolved by the pointer it is assigned to.
    {"t.cpp", "",
     "int f(double d) { int a = int(d); int b = int(); long e = static_cast<long>(a);\n"
     "  return a + b + e + alignof(double); }\n"},
    {"t.cpp", "",
     "namespace N { int x; } void g(int); void g(double);\n"
     "int h() { void (*p)(int); p = g; (void)p; 'ab'; return N::x + int{4}; }\n"},
    // Operator expressions: arithmetic, pointers, comparisons, assignments, addresses, members,
    // conditionals and commas.
    {"t.c", "-Tc",
     "int f(int a, int b, int *p) { a += b; a = a * b - a / b % 3; p = p + 1; a = p[1] + *p;\n"
     "  a = (a < b) + (p == 0) + (p != &a); return a ? a : b; }\n"},
    {"t.cpp", "",
     "int g; int f(int x, int *p) { int &r = (x, g); r <<= 2; --x; x++; p -= 1;\n"
     "  return p - &g > 0 && !x ? ~x : -x; }\n"},
    {"t.c", "-Tc",
     "struct S { int m; } s, *ps; int f(int c) { int *q = c ? &s.m : &ps->m;\n"
     "  return *q + (c, s.m); }\n"},
    {"t.c", "-Tc",
     "struct S { int x, a[3]; } *q;\n"
     "int *f(struct S *p, int c) { int (*r)[3] = &p->a; return r ? (c ? &p->x : &q->x) : "
     "&(*p).a[1]; }\n"},
    // Initialised objects: scalars, brace elision, designators and strings.
    {"t.c", "-Tc", "int x = 1; int a[] = {1, 2, 3}; int m[2][2] = {1, 2, 3}; char s[] = \"ab\";\n"},
    {"t.c", "-Tc99", "int b[] = {[9] = 1}; int d[2][3] = {[1][1] = 5, 6, [0] = {1}};\n"},
    {"t.c", "-Tc99", "struct S { char s[4]; } x = {.s = \"a\\0b\", .s[0] = 120};\n"},
    {"t.c", "-Tc", "void f(void) { int y = 2; int z = y; char t[4] = {\"ab\"}; }\n"},
    {"t.cpp", "", "int x = {}; static_assert(1, \"one\"); char c[3] = \"ab\";\n"},
    // Named constants declared again.
    {"t.c", "-Tc", "const int c = 1; extern const int c; int f(void) { return c; }\n"},
    {"t.cpp", "", "extern const int c; const int c = 4; extern const int c; int a[c];\n"},
    {"t.cpp", "", "int x; constexpr const int &r = x; constexpr const int *p = &x;\n"},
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
    {"t.cpp", "",
     "constexpr int f(int n) { return n + 1; } constexpr int a[] = {1, 2}; int b[f(a[1])];\n"},
    {"t.cpp", "", "void f() noexcept(1 == 1); void g() noexcept; int h(int x = 2 + 1);\n"},
    // Calls through pointers and references, overloads, a variadic call and an implicit C
    // declaration.
    {"t.cpp", "",
     "int f(long, double); int (*fp)(long, double); int (&fr)(long, double) = f;\n"
     "int g() { char c = 1; fp = f; return fp(c, 2) + fr(1.5, c); }\n"},
    {"t.cpp", "",
     "void f(long); void f(double); void v(int, ...);\n"
     "void g() { float x = 1; f(1L); f(1.0f); v(1, x, 'c', \"s\"); }\n"},
    {"t.c", "-Tc", "int g(void) { return h(1) + (int)2.5; }\n"},
    // Default arguments gathered from two declarations, and an assembler declaration.
    {"t.cpp", "", "int q(int, int = 2); int q(int = 1, int); int g() { return q(); }\n"},
    {"t.cpp", "",
     "int h(int a, int b = 2); int h(int x, int y) { return x + y; } asm(\"nul;\");\n"},
    // Member selection: qualified and mutable members, enumerators and pseudo-destructor calls.
    {"t.cpp", "",
     "typedef int I; struct S { mutable int k; enum { A = 2 } e; int m; };\n"
     "int f(const S &s, int *p) { p->~I(); s.k = 1; return s.S::m + s.A; }\n"},
    // Operator functions over enumerations, used as operators and called by name, and the
    // placement forms of the allocation functions.
    {"t.cpp", "",
     "enum E { a, b }; E operator+(E x, E y) { return E(int(x) + int(y)); }\n"
     "E &operator++(E &e) { return e; } E operator++(E &e, int) { return e; }\n"
     "namespace N { enum F { c }; int operator-(F, F); }\n"
     "int f(E x, N::F y) { x = x + b; ++x; x++; return N::operator-(y, y) + operator+(x, x); }\n"
     "void *operator new(unsigned, int); void operator delete(void *, int);\n"},
    // Using-declarations of namespace members: functions joining the overloads of the scope
    // they stand in, a namespace gathering two namespaces' functions, and type names.
    {"t.cpp", "",
     "namespace N { char (&f(int))[1]; } char (&f(double))[2]; using N::f;\n"
     "int a[sizeof f(1) == 1 && sizeof f(1.0) == 2 ? 1 : -1];\n"},
    {"t.cpp", "",
     "namespace A { int g(int); } namespace B { int g(double); }\n"
     "namespace C { using A::g; using B::g; } int h() { return C::g(1) + C::g(2.0); }\n"},
    {"t.cpp", "",
     "namespace N { int x; struct S { int m; }; enum E { e1 }; typedef long T; }\n"
     "using N::x; using N::S; using N::E; using N::e1; using N::T; S s; E e = e1; T t = x;\n"},
    // New and delete of scalars, arrays and plain structures, with their allocation and
    // deallocation functions, and an empty pair of parentheses as the initialiser.
    {"t.cpp", "",
     "struct P { int x; }; int *f(int n) { int *p = new int(5); P *o = new P; delete o;\n"
     "  char *s = new char[n]; int (*m)[3] = ::new int[n][3]; delete[] s; ::delete[] m;\n"
     "  P *a = new P[2]; delete[] a; ::delete p; return ::new int; }\n"},
    {"t.cpp", "",
     "struct P { int x; }; int *f() { P *z = new P(); delete z; int *q = ::new int();\n"
     "  return new int(); }\n"},
    // Classes with bases, member types and members under each access.
    {"t.cpp", "",
     "struct A { int a; }; struct B : A { typedef int T; enum K { k }; T b; };\n"
     "class C : public B { int c; public: B arr[2]; }; C c; int f() { return c.arr[1].a + B::k; "
     "}\n"},
    // Classes with constructors, destructors, conversion functions and the implicit members
    // their completion declares, over bases and members of such classes.
    {"t.cpp", "",
     "struct A { A(); explicit A(int v); ~A(); operator int() const; int v; };\n"
     "struct B : A { B(const B &o); B &operator=(const B &); int w; };\n"
     "struct C { A a; B b[2]; ~C(); }; struct D : C { char d; };\n"},
    // Members of class type, read through members of members.
    {"t.c", "-Tc",
     "struct U { int x; }; struct T { struct U u; int y; } t, *p;\n"
     "int f(void) { return t.u.x + p->u.x + t.y; }\n"},
    {"t.cpp", "",
     "struct U { int x; }; struct T { U u; } t; int f(T *p) { t.u.x = 1; return t.u.x + p->u.x; "
     "}\n"},
    // C linkage of function types: declarations, typedefs and pointers inside and outside
    // linkage blocks.
    {"t.cpp", "",
     "extern \"C\" { typedef int F(int); F h; void (*fp)(int); int (*g(void))(int); }\n"
     "extern \"C\" void k(void (*)(int)); extern \"C\" typedef void CB(void); CB *cb;\n"
     "int use() { k(fp); return h(1) + g()(2); }\n"},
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

// The depth of the first dump line that names the node, in leading blanks; -1 when none does.
int depthOf(const std::string &dump, const std::string &name) {
    for (size_t at = 0; at < dump.size();) {
        const size_t end = dump.find('\n', at);
        const std::string line = dump.substr(at, end == std::string::npos ? end : end - at);
        const size_t text = line.find_first_not_of(' ');
        if (text != std::string::npos && line.compare(text, name.size(), name) == 0)
            return int(text);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return -1;
}

TEST(RoundTrip, OperatorTreesFollowPrecedence) {
    const Row row = {"t.c", "-Tc",
                     "int f(int a, int b, int c) { return a || b && c; }\n"
                     "int g(int a, int b) { return -a * b; }\n"};
    kvtest::ScratchDir dir("roundtrip");
    kvtest::writeBytes(dir / row.file, row.source);
    ASSERT_EQ(compileRow(dir, row), 0);
    const std::string dump = kvtest::readBytes(dir / "tree.txt");
    // && binds tighter than ||, unary minus tighter than *: each is the other's operand.
    EXPECT_GT(depthOf(dump, "LOG-AND"), depthOf(dump, "LOG-OR")) << dump;
    EXPECT_GT(depthOf(dump, "LOG-OR"), 0) << dump;
    EXPECT_GT(depthOf(dump, "UNARY MINUS"), depthOf(dump, "MULT")) << dump;
    EXPECT_GT(depthOf(dump, "MULT"), 0) << dump;
}

} // namespace
