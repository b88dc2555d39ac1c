// errors: 1056@4
// A partial specialisation whose body a declarator follows.
template<class A, class B> struct X {};
template<class T> struct X<T, int> {} x;
