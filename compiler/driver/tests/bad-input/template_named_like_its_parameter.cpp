// errors: 0652@5 0406@7
// clang-format off
// A class template named like its own parameter, then an access label where a declaration goes.
template<class T> struct X { int a; };
template<class U> struct U { int f() { r[turn X<T>::Y; } };
U<int> u;private
int g() { return u.f(); }
