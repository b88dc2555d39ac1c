// errors: 0197@5 0197@6 0197@8
// In a class template, member declarations qualified by a nested class which declares no such
// member or is only declared: reported as in a plain class.
template <class T> struct D {
    struct A {}; int A::o(int);
    struct B; void B::p(int) const;
    struct C { int f(); };
    int C::f(); int C::q;
};
