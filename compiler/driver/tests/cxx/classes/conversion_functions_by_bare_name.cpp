// A conversion function named in an expression: by its bare name inside a member of its class or
// of a derived class, for a dependent target type in a class template, and after '->' and '.'
// in templates.
struct X {
    int v;
    operator int() const { return v; }
    operator bool() const { return v != 0; }
    int twice() const { return operator int() * 2; }
    bool truth() const { return operator bool(); }
};
struct Y : X {
    int thrice() const { return operator int() * 3; }
};
template <class T> struct W {
    T *p;
    int get() const { return p->operator int(); }
    int viaDot() const { return (*p).operator int(); }
};
template <class T> struct V {
    T v;
    operator T() const { return v; }
    T plusOne() const { return operator T() + 1; }
};
template <class T> int conv(const T &t) { return t.operator int(); }
int main() {
    X x = {3};
    if (x.twice() != 6 || !x.truth())
        return 1;
    Y y;
    y.v = 2;
    if (y.thrice() != 6)
        return 2;
    W<X> w = {&x};
    if (w.get() != 3 || w.viaDot() != 3)
        return 3;
    V<long> v = {8};
    if (v.plusOne() != 9)
        return 4;
    if (conv(x) != 3)
        return 5;
    return 0;
}
