// errors: 0637@8
// A lambda whose result, deduced from its body, is a class only declared: the result type is
// incomplete, as for a function defined with it; measuring it was an internal error.

struct T;
T &r();
int f() {
    [](T &y) { return y; }(r());
    return 0;
}
