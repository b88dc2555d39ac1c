// C++ programs with lambda expressions: captures by copy and by reference, the capture
// defaults, this, mutable lambdas, lambdas nested in lambdas, lambdas passed to function
// templates, the conversion of a lambda without captures to a function pointer, lambdas in
// function and class templates, and deduced and trailing return types. Through the installed
// kit: each program checks itself (main answers 0, or the number of the check that failed), the
// host's g++ builds and runs it as the oracle, and kvcpp compiles it with auto deduced (in a
// child, at each of its levels) for kvcc to assemble and link and kvrun to run, which must give
// g++'s result. The test is skipped without a host g++.
//
// The errors of captures, of return statements in a lambda without a return type and of
// parameter defaults are checked against g++ -fsyntax-only's verdict; where g++ accepts what
// kvcpp rejects (a lambda's return type is deduced only from a body of one return statement, its
// parameters take no defaults), the row asserts kvcpp's message.

#include "compiler/driver/tests/FeaturePrograms.h"
#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Program = kvtest::CxxProgram;

// Many checks tell a copy from a reference by changing a variable between capture and call. In the
// first row f copied k while it was 2, so f(3) is 5 before and after k becomes 10; byCopy then
// holds k = 10 and r = 7 and gives 2 * 10 + 7 = 27. In scale(1) the order of the statements
// counts: a is 1 * 3 + 2 = 5, b adds 3 to k itself and is 5, and c reads that k and is 6. With
// p(1) = 10 and d(1) = 2 the sum is 28.
const Program lambdaPrograms[] = {
    {"captures by copy and by reference, explicit and through the defaults, a mutable lambda "
     "changing its own copy",
     "int main() {\n"
     "  int k = 2;\n"
     "  auto f = [k](int x) { return x + k; };\n"
     "  if (f(3) != 5) return 1;\n"
     "  k = 10;\n"
     "  if (f(3) != 5) return 2;\n"
     "  int r = 0;\n"
     "  auto set = [&r](int x) { return r = x; };\n"
     "  set(7);\n"
     "  if (r != 7) return 3;\n"
     "  auto byCopy = [=](int x) { return x * k + r; };\n"
     "  if (byCopy(2) != 27) return 4;\n"
     "  auto byRef = [&](int x) { return r += x + k; };\n"
     "  byRef(1);\n"
     "  if (r != 18) return 5;\n"
     "  auto mixed = [&, k](int x) { return r = x + k; };\n"
     "  k = 0;\n"
     "  mixed(1);\n"
     "  if (r != 11) return 6;\n"
     "  int n = 1;\n"
     "  auto counter = [n]() mutable { return ++n; };\n"
     "  counter();\n"
     "  if (counter() != 3 || n != 1) return 7;\n"
     "  long a = 4; short b = 3;\n"
     "  auto two = [a, &b] { return a * b; };\n"
     "  b = 5;\n"
     "  if (two() != 20) return 8;\n"
     "  return 0;\n"
     "}\n"},
    {"this captured in member functions: explicitly, through [=] and [&], members read and "
     "written through it",
     "struct Acc {\n"
     "  int total;\n"
     "  int step;\n"
     "  int addWith(int x) { auto f = [this](int y) { return total += y * step; }; return f(x); }\n"
     "  int byCopy(int x) { auto f = [=] { return total + x + step; }; return f(); }\n"
     "  int byRef(int x) { auto f = [&]() -> int { step = x; return total * step; }; return f(); "
     "}\n"
     "};\n"
     "int main() {\n"
     "  Acc a;\n"
     "  a.total = 1;\n"
     "  a.step = 2;\n"
     "  if (a.addWith(3) != 7 || a.total != 7) return 1;\n"
     "  if (a.byCopy(5) != 14) return 2;\n"
     "  if (a.byRef(3) != 21 || a.step != 3) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"lambdas nested in lambdas: a variable captured across two levels by copy and by reference, "
     "the inner lambda reading the outer one's parameter",
     "int main() {\n"
     "  int k = 3;\n"
     "  int sum = 0;\n"
     "  auto outer = [=](int x) -> int { auto inner = [=](int y) { return x * y + k; }; "
     "return inner(2); };\n"
     "  if (outer(5) != 13) return 1;\n"
     "  auto outerRef = [&](int x) -> int { auto inner = [&] { return sum += x + k; }; "
     "return inner(); };\n"
     "  outerRef(1);\n"
     "  outerRef(2);\n"
     "  if (sum != 9) return 2;\n"
     "  auto mixed = [k, &sum]() -> int { auto inner = [&] { return sum + k; }; return inner(); "
     "};\n"
     "  if (mixed() != 12) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"lambdas passed to function templates by value and by reference, and a lambda without "
     "captures converted to a pointer to function",
     "template<class F> int apply(F f) { return f(3); }\n"
     "template<class F> int twice(F &f, int v) { return f(f(v)); }\n"
     "int call(int (*p)(int), int v) { return p(v); }\n"
     "int main() {\n"
     "  int k = 2;\n"
     "  if (apply([k](int x) { return x + k; }) != 5) return 1;\n"
     "  if (apply([](int x) { return x * x; }) != 9) return 2;\n"
     "  auto inc = [&k](int x) { return x + k; };\n"
     "  if (twice(inc, 1) != 5) return 3;\n"
     "  int (*p)(int) = [](int x) { return x - 1; };\n"
     "  if (p(10) != 9) return 4;\n"
     "  if (call([](int x) { return x * 3; }, 4) != 12) return 5;\n"
     "  auto none = [] { return 42; };\n"
     "  int (*q)() = none;\n"
     "  if (q() != 42 || none() != 42) return 6;\n"
     "  return 0;\n"
     "}\n"},
    {"return types: deduced from a single return statement (long, double, a pointer, void), and "
     "written after the parameters",
     "int main() {\n"
     "  long big = 100000;\n"
     "  auto l = [big](int x) { return big * x; };\n"
     "  if (sizeof(l(2)) != sizeof(long) || l(3) != 300000) return 1;\n"
     "  auto d = [](int x) { return x / 2.0; };\n"
     "  if (d(3) != 1.5) return 2;\n"
     "  int a[3] = {1, 2, 3};\n"
     "  auto at = [&a](int i) { return &a[i]; };\n"
     "  if (*at(2) != 3) return 3;\n"
     "  int seen = 0;\n"
     "  auto v = [&seen](int x) { seen = x; };\n"
     "  v(4);\n"
     "  if (seen != 4) return 4;\n"
     "  auto t = [](int x) -> char { return x + 256 + 'a'; };\n"
     "  if (t(1) != 'b') return 5;\n"
     "  auto w = [](int x) -> long { int y = x * 2; return y + 1; };\n"
     "  if (w(20) != 41) return 6;\n"
     "  return 0;\n"
     "}\n"},
    {"what a body declares and reads: a local initialised from a capture, a decltype of a "
     "captured variable, a constexpr local read as its value and captured where its address is "
     "taken, and a lambda without captures taking a class object by value",
     "struct S { int v; };\n"
     "template<class F> int apply(F f) { S s; s.v = 7; return f(s); }\n"
     "int main() {\n"
     "  int x = 4;\n"
     "  auto local = [=]() -> int { int y = x; decltype(x) z = y + x; return z + 1; };\n"
     "  if (local() != 9) return 1;\n"
     "  constexpr int n = 3;\n"
     "  if ([=] { return n * 2; }() != 6) return 2;\n"
     "  if ([&] { return *&n + 1; }() != 4) return 3;\n"
     "  if (apply([](S s) { return s.v + 1; }) != 8) return 4;\n"
     "  int (*p)(S) = [](S s) { return s.v * 2; };\n"
     "  S t;\n"
     "  t.v = 5;\n"
     "  if (p(t) != 10) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"lambdas in function templates: captures of the instance's parameter and locals by copy "
     "and by reference, explicit and through the defaults, passed to another template, and a "
     "lambda without captures converted to a function pointer, in two instances",
     "template<class F> int apply(F f) { return f(3); }\n"
     "template<class T> T scale(T x) {\n"
     "  T k = 2;\n"
     "  T a = apply([=](int y) { return x * y + k; });\n"
     "  T b = apply([&](int y) { return k += y; });\n"
     "  T c = [x, &k] { return x + k; }();\n"
     "  int (*p)(int) = [](int y) { return y * 10; };\n"
     "  auto d = [](T y) { return y + 1; };\n"
     "  return a + b + c + p(1) + d(x);\n"
     "}\n"
     "int main() {\n"
     "  if (scale(1) != 5 + 5 + 6 + 10 + 2) return 1;\n"
     "  if (scale(2L) != 8 + 5 + 7 + 10 + 3) return 2;\n"
     "  if (sizeof(scale(2L)) != sizeof(long)) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"lambdas in member functions of class templates: this captured explicitly and through the "
     "defaults, a nested lambda reading a member and a parameter through two closures",
     "template<class F> int apply(F f) { return f(3); }\n"
     "template<class T> struct Acc {\n"
     "  T total;\n"
     "  T add(T y) { return apply([=](int z) { return total + y + z; }); }\n"
     "  T set(T y) { return [this, y] { return total = y; }(); }\n"
     "  T nest(T y) { return [&]() -> T { auto in = [&] { return total * y; }; return in(); }(); "
     "}\n"
     "};\n"
     "int main() {\n"
     "  Acc<int> a;\n"
     "  a.total = 4;\n"
     "  if (a.add(1) != 8) return 1;\n"
     "  if (a.nest(3) != 12) return 2;\n"
     "  if (a.set(6) != 6 || a.total != 6) return 3;\n"
     "  Acc<long> b;\n"
     "  b.total = 100000;\n"
     "  if (b.add(1) != 100004) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"class objects captured by copy: the closure's member is made by the class's copy "
     "constructor, keeps the value of the moment of capture and is destroyed with the closure; "
     "a by-reference capture of a class object sees later changes",
     "int copies; int live;\n"
     "struct Box { int v; Box(int k) : v(k) { ++live; } Box(const Box &o) : v(o.v) { ++copies; "
     "++live; } ~Box() { --live; } };\n"
     "struct Plain { int a, b; };\n"
     "template<class F> int apply(F f) { return f(1); }\n"
     "int main() {\n"
     "  {\n"
     "    Box b(5);\n"
     "    auto f = [b](int x) { return x + b.v; };\n"
     "    if (copies < 1 || live != 2) return 1;\n"
     "    b.v = 50;\n"
     "    if (f(1) != 6 || apply(f) != 6) return 2;\n"
     "    if ([&b](int x) { return x + b.v; }(1) != 51) return 3;\n"
     "    Plain p = {2, 3};\n"
     "    auto g = [p] { return p.a * p.b; };\n"
     "    p.a = 0;\n"
     "    if (g() != 6) return 4;\n"
     "  }\n"
     "  return live == 0 ? 0 : 5;\n"
     "}\n"},
    {"a lambda's return type deduced in the initialiser of a declaration whose type is a class "
     "template instance made there (its debug record goes ahead of the lambda's body), in a braced "
     "and in a plain initialiser, and in one of a nested class of an instance",
     "template<class T> struct L { T v; struct In { T w; In(T x) : w(x) {} }; };\n"
     "template<class F> int call(F f) { return f(3); }\n"
     "int main() {\n"
     "  L<int> x = {call([](int v) { return v * 2; })};\n"
     "  if (x.v != 6) return 1;\n"
     "  L<long>::In in = call([](int v) { return v + 1; });\n"
     "  if (in.w != 4) return 2;\n"
     "  L<long> y = {call([](int v) { return v > 2; })};\n"
     "  return y.v == 1 ? 0 : 3;\n"
     "}\n"},
};

// The rows have the type CxxProgramTable takes, yet they go through another fixture:
// CxxProgramTable has kvcc build the program from its source at the default level, -O1 and -O2,
// whereas here kvcpp compiles it first, with auto deduced, and kvcc takes over for assembling and
// linking.
class LambdaPrograms : public kvtest::FeatureProgramTable {};

// The body is one call, since a row judges itself. A new program needs distinct numbers for its
// checks, and numbers from 1 to 255, because an exit status keeps only the low eight bits and 256
// would read as success.
TEST_P(LambdaPrograms, RunAsGxxsBuild) {
    // The levels are kvcpp's, spelled -OPT0 to -OPT2, and not the -O1 and -O2 that kvcc takes in
    // the shared header. A row has to give the same result at all three, so a capture stored
    // wrongly at only one of them still fails the row.
    expectRunsAsGxxs("lambdaprograms", {"-OPT0", "-OPT1", "-OPT2"});
}

// The tests carry the row's position as their name, starting from 0; a row put in the middle
// shifts the numbers after it, which matters to a filter that selects one by number.
INSTANTIATE_TEST_SUITE_P(Programs, LambdaPrograms, ::testing::ValuesIn(lambdaPrograms));

// One source kvcpp must refuse, with two separate expectations: what g++ says of it and what kvcpp
// reports. They are kept apart because the compilers disagree on some rows. A row with gxxAccepts
// true is one where kvcpp is the stricter, as with a lambda parameter that has a default; with
// false both refuse. The four members are given by position in the table, so a reordering here has
// to be carried through the rows.
struct Verdict {
    const char *what;
    const char *source;
    // The standard named matters: from C++14 on, a lambda may have default arguments and several
    // return statements that agree on a type, which is why those rows hold true.
    bool gxxAccepts;     // g++ -std=c++17 -fsyntax-only's verdict
    // The text starts with a blank and the position in brackets, line then column, so it follows
    // straight on the file name. In the first row the lambda stands on the second line of the
    // source, hence (2, 20). Changing a row's source, even by a space ahead of the lambda, moves
    // the column, and the message has to be changed with it.
    const char *message; // what kvcpp reports, after the file name
};

// The positions show where kvcpp reports an error, which may lie away from the name at fault. For
// the body with two returns it is column 28, the opening brace of the lambda's body, not a return;
// for y used without a default it is column 45, just past the closing brace, though y stands at
// 41. Error 0872 is for variables without automatic storage, 0873 for a name listed twice, 0874
// for an entry that repeats the default's mode. A member used by its bare name needs the object,
// so that row's message names this and not v.
const Verdict lambdaVerdicts[] = {
    {"a global variable captured", "int g;\nint f() { return [g] { return g; }(); }\n", true,
     " (2, 20): error 0872: 'g' is neither function parameter nor a variable with automatic "
     "storage class and so it cannot be captured"},
    {"a static local captured by reference",
     "int f() { static int s = 1; return [&s] { return s; }(); }\n", true,
     " (1, 39): error 0872: 's' is neither function parameter nor a variable with automatic "
     "storage class and so it cannot be captured"},
    {"a variable captured twice", "int f() { int x = 1; return [x, x] { return x; }(); }\n", true,
     " (1, 35): error 0873: 'x' specified more than once in the list of captures"},
    {"a capture by copy under a default by copy",
     "int f() { int x = 1; return [=, x] { return x; }(); }\n", true,
     " (1, 35): error 0874: 'x' specified in the capture list with the same capture mode as was "
     "specified as capture default"},
    {"a capture by reference under a default by reference",
     "int f() { int x = 1; return [&, &x] { return x; }(); }\n", true,
     " (1, 36): error 0874: 'x' specified in the capture list with the same capture mode as was "
     "specified as capture default"},
    {"a variable used without a capture default",
     "int f() { int y = 1; return [] { return y; }(); }\n", false,
     " (1, 45): error 0875: 'y' is captured in a lambda expression with no capture default and "
     "it is not specified in the capture list"},
    {"this used without a capture default",
     "struct S { int v; int f() { return [] { return v; }(); } };\n", false,
     " (1, 51): error 0875: 'this' is captured in a lambda expression with no capture default and "
     "it is not specified in the capture list"},
    {"returns in a body of more than one statement",
     "int f(bool c) { return [=] { if (c) return 1; return 2; }(); }\n", true,
     " (1, 28): error 0876: illegal 'return' operator in a function without a specified return "
     "type"},
    {"a parameter of a lambda with a default",
     "int f() { return [](int a = 1) { return a; }(); }\n", true,
     " (1, 33): error 0879: parameters of lambda expression cannot have defaults"},
    {"a lambda in a default argument capturing a parameter",
     "int h(int a, int b = [a] { return a; }()) { return b; }\n", false,
     " (1, 25): error 0878: lambda expression in an argument default cannot capture anything"},
    {"an expansion of a parameter that is no pack",
     "int f(int n) { return [n...] { return 0; }(); }\n", false,
     " (1, 28): error 0819: parameter pack expansion contains no parameter pack"},
    {"a parameter pack captured without expansion",
     "template<class... T> int f(T... args) { return [args] { return 0; }(); }\n", false,
     " (1, 54): error 0821: parameter pack 'args' is not expanded"},
};

// Based directly on the parameterised gtest class, so nothing runs ahead of the body: no SetUp
// looks for g++ or KORVANE here as GccAndKit does for the tables of programs, and no kit member is
// at hand. What a row needs is left to the helper the body calls.
class LambdaVerdicts : public ::testing::TestWithParam<Verdict> {};

TEST_P(LambdaVerdicts, AsTheRowSays) {
    const Verdict &row = GetParam();
    // The test's own name holds only a number, so this line is what ties a failure to a row.
    SCOPED_TRACE(row.what);
    // The g++ verdict goes along with the message, so a row guards both the refusal by kvcpp and
    // the claim that g++ agrees or differs. The difference between the two kinds of row is passed
    // on as data, with no branch here.
    kvtest::expectRefusedWithFeature("lambdaverdicts", row.source, row.gxxAccepts, row.message);
}

// Captures is the prefix of the test names, though rows on return types and parameter defaults
// stand in the table as well; a filter by that prefix selects them too.
INSTANTIATE_TEST_SUITE_P(Captures, LambdaVerdicts, ::testing::ValuesIn(lambdaVerdicts));

} // namespace
