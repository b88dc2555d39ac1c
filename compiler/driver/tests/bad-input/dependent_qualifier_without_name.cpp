// errors: 0039@4 0039@5 0039@6
// A qualification by a template parameter that no name follows: after a member selector, in a
// member declaration and in an expression.
template<class T> int f(T *p) { return p->T::1; }
template<class T> struct B { T:: 1; };
template<class T> int g() { return T::; }
