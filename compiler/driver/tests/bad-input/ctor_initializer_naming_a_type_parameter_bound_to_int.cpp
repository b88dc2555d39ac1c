// errors: 0546@6 0673@6
// A constructor's initializer names the template's type parameter, which the instance binds to
// int: no class takes it as a base.
template <class T> struct S {
    T value;
    explicit S(T v) : T(v) {}
};
S<int> s(1);
