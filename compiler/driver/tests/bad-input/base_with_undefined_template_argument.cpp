// errors: 0019@6 0549@6 0022@8
// clang-format off
// A class template whose base has a template argument that names nothing; an instance of it
// initialises an object of another class template.
template<class> struct B {};
template<class> struct D : B<T> {};
template<class> struct A {};
int g() { D<int> d; A<long> a(d); return 0; }
