// errors: 0422@6 0422@11 0224@13 0384@12
// What the dialect leaves off, one after another: range-based for, inheriting and delegating
// constructors, member initialisers, override and final, auto variables, enum class.
int sum(const int (&a)[3]) {
    int s = 0;
    for (int x : a)
        s += x;
    return s;
}
struct B { B(int v) : v(v) {} virtual int f() { return 1; } int v; };
struct D final : B { using B::B; int f() override { return 2; } };
struct P { P(int a, int b) : s(a + b) {} P() : P(1, 2) {} int s; };
struct S { int a = 4; int b{5}; };
enum class Colour : unsigned char { red, green };
int main() { auto x = 3; D d(3); P p; S s; return sum((int[3]){1, 2, 3}) + x + d.v + p.s + s.a; }
