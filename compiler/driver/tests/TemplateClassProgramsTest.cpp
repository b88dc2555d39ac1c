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
