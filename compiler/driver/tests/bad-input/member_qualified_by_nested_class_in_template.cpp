// errors: 0039@5 0039@6
// In a class template, member function declarations qualified by a nested class, which
// declares no such function or is only declared.
template <class T> struct D {
    struct A {}; int A::o(int);
    struct B; void B::p(int) const;
};
