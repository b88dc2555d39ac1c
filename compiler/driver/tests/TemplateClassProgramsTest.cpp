// C++ programs with class templates whose members are defined in the class, through the installed
// kit: each program checks itself (main answers 0, or the number of the check that failed), the
// host's g++ builds and runs it as the oracle, and kvcc builds it at the default level and the
// optimising ones for kvrun, which must give g++'s result. The programs are freestanding (no
// library headers). The test is skipped without a host g++.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Program {
    const char *what;
    const char *source;
};

const Program programs[] = {
    {"a fixed-capacity stack of ints and one of chars, from one template with a value parameter",
     "template<class T, int N> struct Stack {\n"
     "  T items[N]; int count;\n"
     "  Stack() : count(0) {}\n"
     "  bool push(T v) { if (count == N) return false; items[count++] = v; return true; }\n"
     "  T pop() { return items[--count]; }\n"
     "  int size() const { return count; }\n"
     "  int capacity() const { return N; }\n"
     "};\n"
     "int main() {\n"
     "  Stack<int, 3> s;\n"
     "  if (!s.push(1) || !s.push(2) || !s.push(3)) return 1;\n"
     "  if (s.push(4)) return 2;\n"
     "  if (s.size() != 3 || s.capacity() != 3) return 3;\n"
     "  if (s.pop() != 3 || s.pop() != 2) return 4;\n"
     "  Stack<char, 5> c; c.push('a'); c.push('b');\n"
     "  if (c.pop() != 'b' || c.capacity() != 5) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"a pair of two types with a constructor initialiser list, copied and swapped",
     "template<class A, class B> struct Pair {\n"
     "  A first; B second;\n"
     "  Pair(A a, B b) : first(a), second(b) {}\n"
     "  A getFirst() const { return first; }\n"
     "  B getSecond() const { return second; }\n"
     "  Pair<B, A> swapped() const { return Pair<B, A>(second, first); }\n"
     "};\n"
     "int main() {\n"
     "  Pair<int, char> p(5, 'x');\n"
     "  if (p.getFirst() != 5 || p.getSecond() != 'x') return 1;\n"
     "  Pair<int, char> q = p;\n"
     "  q.first = 7;\n"
     "  if (p.first != 5 || q.getFirst() != 7) return 2;\n"
     "  Pair<char, int> r = q.swapped();\n"
     "  if (r.first != 'x' || r.second != 7) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"a traits class with a typedef, a named constant and static member functions",
     "template<class T> struct Traits {\n"
     "  typedef T value_type;\n"
     "  static const int size = sizeof(T) * 2;\n"
     "  static T allOnes() { return T(~T(0)); }\n"
     "  static bool isSigned() { return T(-1) < T(0); }\n"
     "};\n"
     "int main() {\n"
     "  if (Traits<unsigned char>::allOnes() != (unsigned char)~0u) return 1;\n"
     "  if (Traits<unsigned>::allOnes() != ~0u) return 2;\n"
     "  if (!Traits<int>::isSigned() || Traits<unsigned>::isSigned()) return 3;\n"
     "  int size = Traits<short>::size;\n"
     "  if (size != 2 * int(sizeof(short))) return 4;\n"
     "  Traits<unsigned char>::value_type m = Traits<unsigned char>::allOnes();\n"
     "  if (m != (unsigned char)~0u || sizeof(m) != sizeof(unsigned char)) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"the member class of a tree made with the enclosing instance's argument and linked from "
     "outside",
     "template<class T> struct Tree {\n"
     "  struct Node { T value; Node *left; Node *right; };\n"
     "  Node *root;\n"
     "  Tree() : root(0) {}\n"
     "  bool empty() const { return root == 0; }\n"
     "};\n"
     "int main() {\n"
     "  Tree<int>::Node a, b;\n"
     "  a.value = 1; b.value = 2; a.left = &b; a.right = 0; b.left = 0; b.right = 0;\n"
     "  Tree<int> t;\n"
     "  if (!t.empty()) return 1;\n"
     "  t.root = &a;\n"
     "  if (t.empty() || t.root->left->value != 2 || t.root->right != 0) return 2;\n"
     "  Tree<char>::Node c; c.value = 'z';\n"
     "  if (c.value != 'z') return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"a virtual member of a class template called through a base pointer, and class template "
     "instances as the types of members",
     "struct Shape { virtual int area() const { return 0; } };\n"
     "template<class T> struct Square : Shape {\n"
     "  T side;\n"
     "  explicit Square(T s) : side(s) {}\n"
     "  int area() const { return int(side * side); }\n"
     "};\n"
     "template<class T> struct Holder { T value; T get() const { return value; } };\n"
     "struct Both { Holder<int> i; Holder<char> c; };\n"
     "int main() {\n"
     "  Square<int> s(4);\n"
     "  const Shape *p = &s;\n"
     "  if (p->area() != 16) return 1;\n"
     "  Both b; b.i.value = 3; b.c.value = 'q';\n"
     "  if (b.i.get() != 3 || b.c.get() != 'q') return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"a class instance first needed by a member body made after the parse still gets the body of "
     "its virtual member, which its table of virtual functions names",
     "template<class T> struct V { T x; virtual int f() { return 7; } };\n"
     "template<class T> struct U { int g() { V<T> v; return sizeof(v) > 0; } };\n"
     "int main() { U<int> u; return u.g() == 1 ? 0 : 1; }\n"},
    {"a member body with a label and a goto, and locals of the parameter's type",
     "template<class T> struct C {\n"
     "  T count(T n) { T s = 0; again: if (n > 0) { s += n; --n; goto again; } return s; }\n"
     "};\n"
     "int main() { C<int> c; C<long> d; return c.count(4) == 10 && d.count(5) == 15 ? 0 : 1; }\n"},
    {"a box and a buffer that own their values through new and delete of the parameter's type, "
     "with a counted class whose constructions and destructions balance",
     "struct Counted {\n"
     "  static int live;\n"
     "  int v;\n"
     "  Counted() : v(0) { ++live; }\n"
     "  Counted(int x) : v(x) { ++live; }\n"
     "  Counted(const Counted &o) : v(o.v) { ++live; }\n"
     "  ~Counted() { --live; }\n"
     "};\n"
     "int Counted::live = 0;\n"
     "template<class T> struct Box {\n"
     "  T *p;\n"
     "  explicit Box(T v) : p(new T(v)) {}\n"
     "  ~Box() { delete p; }\n"
     "  T get() const { return *p; }\n"
     "  void set(T v) { delete p; p = new T(v); }\n"
     "};\n"
     "template<class T> struct Buffer {\n"
     "  T *data; int n;\n"
     "  Buffer() : data(new T[3]), n(3) {}\n"
     "  ~Buffer() { delete[] data; }\n"
     "  T *at(int i) { return data + i; }\n"
     "};\n"
     "int main() {\n"
     "  {\n"
     "    Box<int> b(4);\n"
     "    if (b.get() != 4) return 1;\n"
     "    b.set(9);\n"
     "    if (b.get() != 9) return 2;\n"
     "  }\n"
     "  {\n"
     "    Box<Counted> c(Counted(5));\n"
     "    if (Counted::live != 1 || c.get().v != 5) return 3;\n"
     "    c.set(Counted(6));\n"
     "    if (Counted::live != 1 || c.p->v != 6) return 4;\n"
     "  }\n"
     "  if (Counted::live != 0) return 5;\n"
     "  {\n"
     "    Buffer<Counted> buf;\n"
     "    if (Counted::live != 3 || buf.at(2)->v != 0) return 6;\n"
     "    Buffer<char> chars;\n"
     "    *chars.at(1) = 'k';\n"
     "    if (*chars.at(1) != 'k') return 7;\n"
     "  }\n"
     "  return Counted::live == 0 ? 0 : 8;\n"
     "}\n"},
    {"try blocks in member bodies whose handlers catch the parameter's type, a char and anything",
     "template<class T> struct Checked {\n"
     "  T limit;\n"
     "  explicit Checked(T l) : limit(l) {}\n"
     "  T check(T v) const { if (v > limit) throw v; return v; }\n"
     "  int clamp(T v) const {\n"
     "    try { return int(check(v)); }\n"
     "    catch (T over) { return int(limit) - int(over); }\n"
     "  }\n"
     "  int either(T v) const {\n"
     "    try { if (v < 0) throw 'n'; return int(check(v)); }\n"
     "    catch (char) { return -1; }\n"
     "    catch (...) { return -2; }\n"
     "  }\n"
     "};\n"
     "int main() {\n"
     "  Checked<int> c(10);\n"
     "  if (c.clamp(4) != 4 || c.clamp(15) != -5) return 1;\n"
     "  if (c.either(-3) != -1 || c.either(20) != -2 || c.either(7) != 7) return 2;\n"
     "  Checked<long> d(3);\n"
     "  return d.clamp(5) == -2 ? 0 : 3;\n"
     "}\n"},
    {"a handler of the parameter's class type gets its own copy of the thrown object, made by the "
     "class's copy constructor",
     "struct E {\n"
     "  E *self;\n"
     "  E() : self(this) {}\n"
     "  E(const E &) : self(this) {}\n"
     "};\n"
     "int placed(const E &e) { return e.self == &e ? 0 : 1; }\n"
     "template<class T> struct Catcher {\n"
     "  int run() {\n"
     "    try { throw T(); }\n"
     "    catch (T e) { return placed(e); }\n"
     "    return 2;\n"
     "  }\n"
     "};\n"
     "int main() { Catcher<E> c; return c.run(); }\n"},
    {"classes derived from their type parameter: the base's members and virtual functions reached "
     "through the instance, an override of the base's virtual function, and a class whose base "
     "is its parameter",
     "struct B { int x; B() : x(3) {} int twice() const { return 2 * x; } virtual int kind() const "
     "{ return 1; } };\n"
     "struct C { int x; C() : x(5) {} int twice() const { return 20 * x; } virtual int kind() "
     "const { return 2; } };\n"
     "template<class T> struct D : T {\n"
     "  int y;\n"
     "  D() : y(7) {}\n"
     "  int own() const { return y * 2; }\n"
     "  int kind() const { return 10 + y; }\n"
     "};\n"
     "template<class T> class P : T { public: int get() const { return 4; } };\n"
     "int main() {\n"
     "  D<B> d;\n"
     "  if (d.own() != 14 || d.twice() != 6 || d.x != 3) return 1;\n"
     "  const B &b = d;\n"
     "  if (b.kind() != 17 || b.x != 3) return 2;\n"
     "  D<C> e;\n"
     "  e.y = 1;\n"
     "  const C *c = &e;\n"
     "  if (e.twice() != 100 || c->kind() != 11) return 3;\n"
     "  P<B> p;\n"
     "  return p.get() == 4 ? 0 : 4;\n"
     "}\n"},
    {"constructors, a destructor and overloaded member functions of one name all stay callable in "
     "the instance",
     "template<class T> struct Box {\n"
     "  T v;\n"
     "  Box() : v(1) {}\n"
     "  Box(T x) : v(x) {}\n"
     "  ~Box() {}\n"
     "  int f(int) const { return 1; }\n"
     "  int f(char) const { return 2; }\n"
     "  int f(double) const { return 3; }\n"
     "};\n"
     "int main() {\n"
     "  Box<int> a; Box<int> b(5);\n"
     "  if (a.v != 1 || b.v != 5) return 1;\n"
     "  if (a.f(1) != 1 || a.f('c') != 2 || a.f(2.0) != 3) return 2;\n"
     "  return 0;\n"
     "}\n"},
};

class TemplateClassPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(TemplateClassPrograms, KvccBuildsThemWithGxxsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("templateclassprograms");
    const std::string source = dir / "p.cpp";
    kvtest::writeBytes(source, program.source);
    kvtest::expectCxxProgramRunsAsGxxs(kit, dir, source, {"", " -O1", " -O2"});
}

INSTANTIATE_TEST_SUITE_P(Programs, TemplateClassPrograms, ::testing::ValuesIn(programs));

} // namespace
