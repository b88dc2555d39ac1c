// errors: 0190@13 0611@14 0611@15
// A class whose constructors are all templates has no implicit default constructor: an object
// made without arguments needs a template whose arguments are all deduced or defaulted.
struct Deduced {
    template <class T> Deduced(T a) : v(a) {}
    int v;
};
struct Undeduced {
    template <class T> Undeduced(T a = 4) : v(a) {}
    int v;
};
// clang-format off
int f() { Deduced d; return d.v; }
int g() { Undeduced u; return u.v; }
int h() { Undeduced *p = new Undeduced; return p->v; }
// clang-format on
int main() { return f() + g() + h(); }
