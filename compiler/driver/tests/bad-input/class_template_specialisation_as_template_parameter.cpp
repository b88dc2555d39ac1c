// errors: 0696@5 0019@7 0610@7
// A template header that names a class template specialisation where a parameter stands: the
// parameter's type is an array without its element, which is no type (the parameter stands as
// int).
template <class T>;
template <class, int> struct A;
template <class A<T, 4>;
