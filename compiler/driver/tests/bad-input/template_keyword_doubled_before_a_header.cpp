// errors: 0696@7 0781@7 0696@11 0781@11
// clang-format off
// `template` written twice before a function template's header reads as an explicit
// instantiation with a body; the body, where the header's parameters are still named, is dropped.
template <class T> struct P {};
template
template <class A> P<A> make(A) { return P<A>(); }
struct S {
    template <class T> int m(T);
};
template template <class T> int S::m(T v) { return P<T>(), int(v); }
