// C++ programs with classes through the installed kit: each program checks itself (main answers
// 0, or the number of the check that failed), the host's g++ builds and runs it as the oracle,
// and kvcc builds it (with its default run-time type records) at the default level and the
// optimising ones for kvrun, which must give g++'s result. The programs are freestanding (no
// library headers) and record the order of constructor and destructor runs in a global array, which
// they compare with the order the language gives. The test is skipped without a host g++.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Carries one self-checking program from the table below to the test body, which writes its text
// to a scratch file and hands the file's path and the levels to the shared build-and-run helper.
// An entry that gives two strings gets the three default levels from the member initialiser; a
// third value would replace that list for the one program. The empty level adds no option, and the
// others carry their own leading space. The two pointers refer to string literals, which live for
// the whole run, so copies of an entry can share them without owning anything.
struct Program {
    // The rule or feature the program exercises, in free text. It reaches the reader only through
    // SCOPED_TRACE, which adds it to the message of a failing check, so spaces, commas and
    // brackets do no harm here; it takes no part in the test's name. The comma after it matters:
    // without it the compiler would join this literal with the source that follows, and source
    // would be left null.
    const char *what;
    // A whole translation unit, joined by the compiler from adjacent literals. A line's \n is part
    // of the program: the #include <typeinfo> line needs it to end the directive, and elsewhere it
    // keeps the line numbers in compiler messages useful. Pieces without \n are one long line
    // split for width, so they must keep the space or token boundary at the split. A check's
    // number should stay between 1 and 255, since a POSIX host passes on just the low 8 bits of
    // main's result and 256 would read as 0.
    const char *source;
    // The levels kvcc builds it at.
    std::vector<const char *> levels = {"", " -O1", " -O2"};
};

// The expected logs follow from scopes. In the first program x and y log 10 each, y leaves its
// block and logs 20 + 3 = 23, z logs 10, then z and x go in reverse order with 24 and 22; f(5)
// adds 10, 25 and f(1) adds 10, 21, ten entries in all. In the unwinding program middle(3) logs 23
// and 3, throws before b is built, and so unwinds with just 103 and 123, while middle(5) builds b
// too: 25, 5, 15, 115, 105, 125. Added steps must also fit the fixed log array, as 34 entries do
// in its 40.
const Program programs[] = {
    {"default constructors, member functions and destructors at the ends of blocks and returns",
     "int log[16]; int n;\n"
     "struct A { int id; A() { id = 1; log[n++] = 10; } ~A() { log[n++] = 20 + id; }\n"
     "  void set(int v) { id = v; } int get() const { return id; } };\n"
     "int f(int k) { A t; t.set(k); if (k > 2) return t.get(); return 0; }\n"
     "int main() {\n"
     "  { A x; x.set(2); { A y; y.set(3); } A z; z.set(4); }\n"
     "  if (f(5) != 5) return 1;\n"
     "  f(1);\n"
     "  const int want[] = {10, 10, 23, 10, 24, 22, 10, 25, 10, 21};\n"
     "  if (n != 10) return 2;\n"
     "  for (int i = 0; i < 10; i++) if (log[i] != want[i]) return 10 + i;\n"
     "  return 0;\n"
     "}\n"},
    {"an array of objects built first to last and destroyed last to first",
     "int log[16]; int n;\n"
     "struct A { int id; A() { id = n; log[n++] = 1; } ~A() { log[n++] = 100 + id; } };\n"
     "int main() {\n"
     "  { A arr[3]; if (arr[2].id != 2) return 1; }\n"
     "  const int want[] = {1, 1, 1, 102, 101, 100};\n"
     "  if (n != 6) return 2;\n"
     "  for (int i = 0; i < 6; i++) if (log[i] != want[i]) return 10 + i;\n"
     "  return 0;\n"
     "}\n"},
    {"new and delete of an object and of an array of objects, and of an array of ints",
     "int log[16]; int n;\n"
     "struct A { int id; A() { id = 5; log[n++] = 1; } ~A() { log[n++] = 2; } };\n"
     "int main() {\n"
     "  A *p = new A; if (p->id != 5) return 1; delete p;\n"
     "  A *q = new A[3]; if (q[2].id != 5) return 2; delete[] q;\n"
     "  if (n != 8) return 3;\n"
     "  const int want[] = {1, 2, 1, 1, 1, 2, 2, 2};\n"
     "  for (int i = 0; i < 8; i++) if (log[i] != want[i]) return 10 + i;\n"
     "  int *r = new int[4]; r[3] = 9; int v = r[3]; delete[] r; if (v != 9) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"virtual calls through pointers and references to bases, and a non-virtual caller",
     "struct Shape { virtual int area() const { return 0; } virtual int sides() const { return 0; "
     "}\n"
     "  int twice() const { return 2 * area(); } };\n"
     "struct Square : Shape { int s; int area() const { return s * s; }\n"
     "  int sides() const { return 4; } };\n"
     "struct Tri : Shape { int b, h; int area() const { return b * h / 2; }\n"
     "  int sides() const { return 3; } };\n"
     "int total(const Shape *const *v, int n) { int t = 0;\n"
     "  for (int i = 0; i < n; i++) t += v[i]->area() + v[i]->sides(); return t; }\n"
     "int main() {\n"
     "  Square sq; sq.s = 3; Tri tr; tr.b = 4; tr.h = 5; Shape plain;\n"
     "  const Shape *v[3] = {&sq, &tr, &plain};\n"
     "  if (total(v, 3) != 9 + 4 + 10 + 3) return 1;\n"
     "  if (sq.twice() != 18) return 2;\n"
     "  Shape &r = tr; if (r.area() != 10) return 3;\n"
     "  if (plain.area() != 0) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"an abstract base, an override of an override and a qualified call of a base's version",
     "struct A { virtual int f() const = 0; virtual int g() const { return f() + 1; } };\n"
     "struct B : A { int f() const { return 10; } };\n"
     "struct C : B { int f() const { return 20; } int g() const { return B::g() * 2; } };\n"
     "int call(const A &a) { return a.g(); }\n"
     "int main() { B b; C c; if (call(b) != 11) return 1; if (call(c) != 42) return 2;\n"
     "  A *p = &c; if (p->f() != 20) return 3; return 0; }\n"},
    {"delete through a base with a virtual destructor runs the derived destructor first",
     "int log[16]; int n;\n"
     "struct Base { virtual ~Base() { log[n++] = 1; } virtual int id() const { return 1; } };\n"
     "struct Derived : Base { int k; ~Derived() { log[n++] = 2; } int id() const { return 2; } };\n"
     "int main() {\n"
     "  Base *p = new Derived; if (p->id() != 2) return 1; delete p;\n"
     "  if (n != 2 || log[0] != 2 || log[1] != 1) return 2;\n"
     "  Base *q = new Base; if (q->id() != 1) return 3; delete q;\n"
     "  if (n != 3 || log[2] != 1) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"constructors with arguments, member initialisers and copies of a trivially copyable class",
     "int log[16]; int n;\n"
     "struct P { int x, y; P(int a, int b) : x(a), y(b) { log[n++] = a; } };\n"
     "struct Q { int v; Q(int a) : v(a) { log[n++] = a; } };\n"
     "struct Box { Q lo, hi; int tag; Box(int t) : lo(1), hi(3), tag(t) {} };\n"
     "int main() {\n"
     "  P a(5, 6); P b = a; P c(b); c.y = 9; b = c;\n"
     "  if (a.y != 6 || b.y != 9 || c.x != 5) return 1;\n"
     "  Box box(7); if (box.lo.v != 1 || box.hi.v != 3 || box.tag != 7) return 2;\n"
     "  if (n != 3 || log[0] != 5 || log[1] != 1 || log[2] != 3) return 3;\n"
     "  P *p = new P(8, 9); if (p->y != 9) return 4; delete p;\n"
     "  return 0;\n"
     "}\n"},
    {"calls through a second polymorphic base reach the overriders with this moved back",
     "struct A { int a; virtual int fa() const { return 1; } };\n"
     "struct B { int b; virtual int fb() const { return b; } virtual int gb(int k) const { return "
     "k + b; } };\n"
     "struct C : A, B { int c; int fb() const { return c + b; } int gb(int k) const { return k * "
     "c; } };\n"
     "int callB(const B *p) { return p->fb(); }\n"
     "int callG(const B &r, int k) { return r.gb(k); }\n"
     "int main() { C x; x.a = 1; x.b = 2; x.c = 30;\n"
     "  if (callB(&x) != 32) return 1;\n"
     "  if (callG(x, 3) != 90) return 2;\n"
     "  B *pb = &x; if (static_cast<C *>(pb)->c != 30) return 3;\n"
     "  B plain; plain.b = 7; if (callB(&plain) != 7) return 4; if (callG(plain, 3) != 10) return "
     "5;\n"
     "  return 0; }\n"},
    {"a covariant return through a base at a non-zero offset comes back as the base's pointer",
     "struct A { int a; virtual A *self() { return this; } virtual int id() const { return 1; } "
     "};\n"
     "struct X { int x; virtual int fx() const { return 7; } };\n"
     "struct B : X, A { int b; B *self() { return this; } int id() const { return 2; } };\n"
     "int main() { B b; A *pa = &b;\n"
     "  A *r = pa->self(); if (r != pa) return 1; if (r->id() != 2) return 2;\n"
     "  B *rb = b.self(); if (rb != &b) return 3;\n"
     "  A plain; if (plain.self() != &plain || plain.id() != 1) return 4;\n"
     "  return 0; }\n"},
    {"member and non-member operators: compound assignment, subscript, equality, binary operators",
     "struct V { int x, y;\n"
     "  V(int a, int b) : x(a), y(b) {}\n"
     "  V &operator+=(const V &o) { x += o.x; y += o.y; return *this; }\n"
     "  int &operator[](int i) { return i == 0 ? x : y; }\n"
     "  int operator[](int i) const { return i == 0 ? x : y; }\n"
     "  bool operator==(const V &o) const { return x == o.x && y == o.y; } };\n"
     "V operator+(V a, const V &b) { a += b; return a; }\n"
     "V operator-(const V &a, const V &b) { return V(a.x - b.x, a.y - b.y); }\n"
     "int main() { V a(1, 2); V b(10, 20);\n"
     "  a += b; if (a.x != 11 || a.y != 22) return 1;\n"
     "  a[1] = 5; if (a.y != 5) return 2;\n"
     "  const V &c = a; if (c[0] != 11) return 3;\n"
     "  V d = a + b; if (d.x != 21 || d.y != 25) return 4;\n"
     "  if (!(d - b == a)) return 5;\n"
     "  return 0; }\n"},
    {"temporaries made for reference parameters are destroyed at the end of their full expression, "
     "last made first",
     "int log[32]; int n;\n"
     "struct T { int v; T(int x) : v(x) { log[n++] = x; } ~T() { log[n++] = -v; } };\n"
     "int value(const T &t) { return t.v; }\n"
     "int sum(const T &a, const T &b) { return a.v + b.v; }\n"
     "int main() {\n"
     "  int s = value(3) + 1;\n"
     "  if (s != 4 || n != 2 || log[0] != 3 || log[1] != -3) return 1;\n"
     "  n = 0;\n"
     "  { T keep(7); if (sum(keep, 5) != 12) return 2; if (n != 3 || log[2] != -5) return 3; }\n"
     "  if (n != 4 || log[3] != -7) return 4;\n"
     "  n = 0;\n"
     "  int t = sum(1, 2); if (t != 3 || n != 4) return 5;\n"
     "  if (log[2] != -log[1] || log[3] != -log[0]) return 6;\n"
     "  return 0; }\n"},
    {"pointers to data members and to const member functions, through objects, references and "
     "pointers",
     "struct P { int x, y; int sum() const { return x + y; } int dif() const { return x - y; } };\n"
     "int apply(const P &p, int (P::*f)() const) { return (p.*f)(); }\n"
     "int main() { P p; p.x = 7; p.y = 2;\n"
     "  int P::*m = &P::y; if (p.*m != 2) return 1; m = &P::x; p.*m = 9; if (p.x != 9) return 2;\n"
     "  P *q = &p; if (q->*m != 9) return 3;\n"
     "  if (apply(p, &P::sum) != 11) return 4; if (apply(p, &P::dif) != 7) return 5;\n"
     "  int (P::*g)() const = &P::sum; if ((q->*g)() != 11) return 6;\n"
     "  return 0; }\n"},
    {"dynamic_cast to a derived class, across to a second base, and to a reference",
     "struct Base { virtual ~Base() {} int b; };\n"
     "struct Left : Base { int l; };\n"
     "struct Right { virtual int r() const { return 3; } int rr; };\n"
     "struct Both : Left, Right { int k; };\n"
     "int main() {\n"
     "  Both x; Base *pb = &x; Left l; Base *pl = &l;\n"
     "  if (dynamic_cast<Both *>(pb) != &x) return 4;\n"
     "  if (dynamic_cast<Both *>(pl) != 0) return 5;\n"
     "  Right *pr = dynamic_cast<Right *>(pb); if (pr != static_cast<Right *>(&x) || pr->r() != 3) "
     "return 6;\n"
     "  Left &rl = dynamic_cast<Left &>(*pb); if (&rl != &x) return 7;\n"
     "  if (dynamic_cast<Left *>(pl) != &l) return 8;\n"
     "  return 0; }\n"},
    {"typeid of objects of polymorphic classes and of types, through the kit's typeinfo",
     "#include <typeinfo>\n"
     "struct Base { virtual ~Base() {} int b; };\n"
     "struct Left : Base { int l; };\n"
     "int main() {\n"
     "  Left l; Base *pl = &l; Base b; Base *pb = &b;\n"
     "  if (typeid(*pl) != typeid(Left)) return 1;\n"
     "  if (typeid(*pb) != typeid(Base)) return 2;\n"
     "  if (typeid(*pl) == typeid(Base)) return 3;\n"
     "  if (typeid(int) != typeid(int)) return 4;\n"
     "  return 0; }\n"},
    {"a diamond through a virtual base: one shared subobject, built first and destroyed last",
     "int log[32]; int n;\n"
     "struct A { int a; A() : a(1) { log[n++] = 1; } ~A() { log[n++] = 11; } };\n"
     "struct B : virtual A { int b; B() : b(2) { log[n++] = 2; } ~B() { log[n++] = 12; } };\n"
     "struct C : virtual A { int c; C() : c(3) { log[n++] = 3; } ~C() { log[n++] = 13; } };\n"
     "struct D : B, C { int d; D() : d(4) { log[n++] = 4; } ~D() { log[n++] = 14; } };\n"
     "int viaB(B &b) { return b.a + b.b; }\n"
     "int viaC(C *c) { return c->a * 10 + c->c; }\n"
     "int main() {\n"
     "  {\n"
     "    D x; x.a = 5;\n"
     "    if (viaB(x) != 7) return 1;\n"
     "    if (viaC(&x) != 53) return 2;\n"
     "    A *pa = &x; if (pa->a != 5) return 3;\n"
     "    B *pb = &x; C *pc = &x; if ((A *)pb != (A *)pc) return 4;\n"
     "    if (x.d != 4) return 5;\n"
     "  }\n"
     "  const int want[] = {1, 2, 3, 4, 14, 13, 12, 11};\n"
     "  if (n != 8) return 6;\n"
     "  for (int i = 0; i < 8; i++) if (log[i] != want[i]) return 10 + i;\n"
     "  { B lone; if (lone.a != 1 || lone.b != 2) return 7; }\n"
     "  return 0;\n"
     "}\n"},
    {"implicit copies of arrays of objects run the element's copy constructor, element by element",
     "int copies;\n"
     "struct E { int v; E() : v(0) {} E(const E &o) : v(o.v + 1) { copies++; } };\n"
     "struct H { E e[3]; int k[2]; };\n"
     "struct K : H { int z; };\n"
     "int main() {\n"
     "  H a; a.e[0].v = 1; a.e[1].v = 2; a.e[2].v = 3; a.k[0] = 5; a.k[1] = 6;\n"
     "  H b(a);\n"
     "  if (copies != 3 || b.e[0].v != 2 || b.e[2].v != 4 || b.k[1] != 6) return 1;\n"
     "  K d; d.e[0].v = 4; d.z = 8; K f(d);\n"
     "  if (copies != 6 || f.e[0].v != 5 || f.z != 8) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"a second base of a virtual base is reached through the virtual base's pointer",
     "struct P { int p; P() : p(1) {} };\n"
     "struct Q { int q; Q() : q(2) {} };\n"
     "struct V : P, Q { int v; V() : v(3) {} };\n"
     "struct M : virtual V { int m; M() : m(4) {} };\n"
     "int readQ(const Q *x) { return x->q; }\n"
     "int main() {\n"
     "  M o; Q *pq = &o; if (pq->q != 2) return 1;\n"
     "  if (readQ(&o) != 2) return 2;\n"
     "  o.q = 9; if (readQ(&o) != 9 || o.v != 3 || o.m != 4) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"polymorphic virtual bases: one subobject built by the most derived class, its virtual "
     "functions called through every path",
     "struct A { int a; A(int v) : a(v) {} virtual int f() const { return a; }\n"
     "  int g() const { return a * 2; } };\n"
     "struct C : virtual A { int c; C() : A(200), c(3) {} virtual int h() const { return c; } };\n"
     "struct E : virtual A { E() : A(9) {} };\n"
     "struct D : C, E { D() : A(7) {} };\n"
     "int call(const A &x) { return x.f() + x.g(); }\n"
     "int viaC(const C &c) { return c.a * 10 + c.h(); }\n"
     "int main() {\n"
     "  E e; if (call(e) != 27) return 1;\n"
     "  C c; if (call(c) != 600) return 2; if (viaC(c) != 2003) return 3;\n"
     "  D d; if (call(d) != 21) return 4; if (viaC(d) != 73) return 5;\n"
     "  E *pe = &d; A *pa = pe; if (pa->a != 7) return 6;\n"
     "  return 0;\n"
     "}\n"},
    {"a class object thrown by value and caught by value, by reference and by const reference; a "
     "rethrow caught inside its handler keeps the object; copies and the exception are destroyed "
     "when their handlers end",
     "int live; int copies;\n"
     "struct E { int code; E(int c, int w) : code(c + w) { live++; } E(const E &o) : code(o.code) "
     "{ live++; copies++; }\n"
     "  ~E() { live--; } };\n"
     "int thrower(int c) { if (c > 0) throw E(c, 0); return 0; }\n"
     "int main() {\n"
     "  try { thrower(3); } catch (E e) { if (e.code != 3) return 1; if (live != 2) return 2; "
     "e.code = 9; }\n"
     "  if (live != 0 || copies < 1) return 3;\n"
     "  try { thrower(4); } catch (E &e) {\n"
     "    if (e.code != 4 || live != 1) return 4;\n"
     "    e.code = 5;\n"
     "    try { throw; } catch (E &f) { if (f.code != 5 || &f != &e) return 5; }\n"
     "    if (live != 1 || e.code != 5) return 6;\n"
     "  }\n"
     "  if (live != 0) return 7;\n"
     "  try { thrower(6); } catch (const E &e) { if (e.code != 6 || live != 1) return 8; }\n"
     "  if (live != 0) return 9;\n"
     "  try { try { thrower(7); } catch (E &e) { e.code = 8; throw; } } catch (E e) {\n"
     "    if (e.code != 8 || live != 2) return 10; }\n"
     "  if (live != 0) return 11;\n"
     "  try { E local(2, 0); throw local; } catch (E &e) { if (e.code != 2 || live != 1) return "
     "12; }\n"
     "  if (live != 0) return 13;\n"
     "  return 0;\n"
     "}\n"},
    {"unwinding through a function without handlers destroys the automatic objects of each frame, "
     "innermost first; a derived class is caught through its base by reference and by value, catch "
     "(...) takes the rest, and a throw out of a handler ends the exception it handled",
     "int log[40]; int n; int live;\n"
     "struct A { int id; A(int i) : id(i) { log[n++] = i; } ~A() { log[n++] = 100 + id; } };\n"
     "struct Base { int code; Base(int c) : code(c) { live++; }\n"
     "  Base(int c, int w) : code(c + w) { live++; } Base(const Base &o) : code(o.code) { live++; "
     "}\n"
     "  virtual ~Base() { live--; } virtual int kind() const { return 1; } };\n"
     "struct Derived : Base { int extra; Derived(int c, int w) : Base(c + w), extra(2 * c) {}\n"
     "  Derived(const Derived &o) : Base(o.code), extra(o.extra) {} int kind() const { return 2; } "
     "};\n"
     "struct Other { int x; };\n"
     "void inner(int k) {\n"
     "  A a(k);\n"
     "  if (k == 3) throw Derived(k, 0);\n"
     "  if (k == 4) { Other o; o.x = 44; throw o; }\n"
     "  A b(k + 10);\n"
     "  if (k == 5) throw Base(k, 0);\n"
     "}\n"
     "int middle(int k) { A m(20 + k); inner(k); return 1; }\n"
     "int main() {\n"
     "  int r = 0;\n"
     "  try { r = middle(3); } catch (Other &) { return 1; } catch (Base &b) {\n"
     "    if (b.kind() != 2 || b.code != 3 || static_cast<Derived &>(b).extra != 6) return 2; r = "
     "3; }\n"
     "  if (r != 3 || live != 0) return 3;\n"
     "  try { middle(5); } catch (Derived &) { return 4; } catch (Base b) { if (b.kind() != 1) "
     "return 5; }\n"
     "  try { middle(3); } catch (Base b) { if (b.kind() != 1 || b.code != 3 || live != 2) return "
     "6; }\n"
     "  try { try { middle(4); } catch (Base &) { return 7; } } catch (Other o) { if (o.x != 44) "
     "return 8; }\n"
     "  try { middle(3); } catch (Derived &) { r = 9; } catch (...) { return 9; }\n"
     "  if (r != 9) return 10;\n"
     "  try { middle(4); } catch (Base &) { return 11; } catch (...) { r = 12; }\n"
     "  if (r != 12 || live != 0) return 12;\n"
     "  try {\n"
     "    try { middle(5); } catch (Base &b) { A h(50); throw Derived(b.code, 1); }\n"
     "  } catch (Derived &d) { if (d.code != 6 || live != 1) return 13; }\n"
     "  if (live != 0) return 14;\n"
     "  const int want[] = {23, 3, 103, 123, 25, 5, 15, 115, 105, 125, 23, 3, 103, 123,\n"
     "                      24, 4, 104, 124, 23, 3, 103, 123, 24, 4, 104, 124,\n"
     "                      25, 5, 15, 115, 105, 125, 50, 150};\n"
     "  if (n != 34) return 15;\n"
     "  for (int i = 0; i < 34; i++) if (log[i] != want[i]) return 20 + i;\n"
     "  return 0;\n"
     "}\n"},
    {"unnamed handlers of references to a class and to its abstract base, a const handler by "
     "value, handlers in a loop and a return out of a handler",
     "int live;\n"
     "struct Shape { Shape() { live++; } Shape(const Shape &) { live++; } virtual ~Shape() { "
     "live--; }\n"
     "  virtual int area() const = 0; };\n"
     "struct Sq : Shape { int s; Sq(int v, int w) : s(v + w) {} Sq(const Sq &o) : Shape(o), s(o.s) "
     "{}\n"
     "  int area() const { return s * s; } };\n"
     "int f(int k) { if (k > 0) throw Sq(k, 0); return 0; }\n"
     "int retry(int k) {\n"
     "  int tries = 0;\n"
     "  for (int i = 0; i < 3; i++) {\n"
     "    try { f(k - i); return tries; } catch (Sq &) { tries++; if (live != 1) return 100; if (k "
     "== 9 && tries == 2) return 50; }\n"
     "  }\n"
     "  return tries;\n"
     "}\n"
     "int main() {\n"
     "  int r = 0;\n"
     "  try { f(3); } catch (Sq &) { r = live; }\n"
     "  if (r != 1 || live != 0) return 1;\n"
     "  try { f(4); } catch (const Shape &s) { r = s.area(); }\n"
     "  if (r != 16 || live != 0) return 2;\n"
     "  try { f(2); } catch (Shape &) { r = 4 + live; }\n"
     "  if (r != 5 || live != 0) return 3;\n"
     "  try { f(2); } catch (const Sq) { r = 6; if (live != 2) return 4; }\n"
     "  if (r != 6 || live != 0) return 5;\n"
     "  if (retry(2) != 2 || live != 0) return 6;\n"
     "  if (retry(9) != 50 || live != 0) return 7;\n"
     "  return live;\n"
     "}\n"},
};

// Joins two roles in one base: the gtest parameter, reached through GetParam, and the inherited
// kit object that the test body passes on. The class adds nothing of its own, but it must exist
// under its own name, because gtest names the suite after it and TEST_P and the instantiation
// below both refer to it. The unnamed namespace keeps Program and programs local to this
// translation unit, so another test source can define different ones under the same names, as the
// constant data test does, and still be linked into the same binary.
class ClassPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

// Runs once for each table entry, with a scratch folder of its own, so that the outputs of one
// program can't be taken for those of another. The trace is set first and lasts to the end of the
// body, so a check that fails inside the helper still tells which program it was about. The source
// must be on disk before the helper is called, since the helper gets its path and not its text;
// the .cpp ending is what makes g++ take it as C++. The body has no check of its own: the
// comparison of results is left to the helper.
TEST_P(ClassPrograms, KvccBuildsThemWithGxxsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("classprograms");
    const std::string source = dir / "p.cpp";
    kvtest::writeBytes(source, program.source);
    kvtest::expectCxxProgramRunsAsGxxs(kit, dir, source, program.levels);
}

// Makes one test of each array element; without this line the body above would run for no program.
// No name generator is given, so gtest numbers the tests by position from 0:
// Programs/ClassPrograms.KvccBuildsThemWithGxxsResult/3 is the fourth entry, the virtual calls
// through pointers and references. An entry inserted in the middle therefore renumbers those after
// it, which matters to a saved test filter, while one added at the end leaves the existing names
// alone. The prefix Programs may recur in another test source as long as the suite name after it
// differs.
INSTANTIATE_TEST_SUITE_P(Programs, ClassPrograms, ::testing::ValuesIn(programs));

} // namespace
