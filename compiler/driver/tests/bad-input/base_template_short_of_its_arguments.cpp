// errors: 0239@4 0022@5
// A class template's base names a template without its arguments: the instance has no such base.
template <class T> struct B { T m; };
template <class T> struct D : B<> {};
D<int> d;
