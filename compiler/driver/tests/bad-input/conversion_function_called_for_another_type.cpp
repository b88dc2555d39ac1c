// errors: 0190@6 0190@7 0190@8
// clang-format off
// A conversion function called by name for a type its class, with a single conversion function,
// does not convert to: no function fits, as for any other call, where it was an internal error.
struct B; struct C { operator long(); }; struct D { operator B(); };
int u(C c) { return c.operator int() + 1; }
int v(C *p) { return p->operator const int *() != 0; }
int w(D d) { return d.operator B *() != 0; }
int main() { C c; D d; return u(c) + v(&c) + w(d); }
