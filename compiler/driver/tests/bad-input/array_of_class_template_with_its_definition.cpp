// errors: 1056@3
// An array of a class template's own type declared with the template's definition.
template<class T> class X { T t; } c[2];
