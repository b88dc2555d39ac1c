// A cast of a class lvalue to its own class, or to a base of its class, in functional, cast or
// static_cast notation yields a copy made by the copy constructor: a temporary distinct from the
// object, that a reference (automatic or static) keeps alive, destroyed once.
int live = 0, copies = 0;

struct T {
    int v;
    T(int x) : v(x) { ++live; }
    T(const T &o) : v(o.v + 1) {
        ++live;
        ++copies;
    }
    ~T() {
        --live;
        v = -1;
    }
};
struct D : T {
    int w;
    D(int x) : T(x), w(x) {}
};

T gt(10);
D gd(20);

const T &functional = T(gt);
const T &castNotation = (T)gd;
const T &named = static_cast<T>(gt);

const T *address(const T &t) { return &t; }
int value(const T &t) { return t.v; }

int main() {
    if (live != 5 || copies != 3)
        return 1;
    gt.v = 100;
    gd.v = 200;
    if (functional.v != 11 || castNotation.v != 21 || named.v != 11)
        return 2;
    if (T(gt).v != 101 || ((T)gt).v != 101 || static_cast<T>(gt).v != 101)
        return 3;
    if (live != 5 || copies != 6)
        return 4;
    if (address(T(gt)) == &gt || address((T)gd) == &gd || address(static_cast<T>(gd)) == &gd)
        return 5;
    if (value(T(gd)) != 201 || value(static_cast<T>(gt)) != 101)
        return 6;
    if (live != 5 || copies != 11)
        return 7;
    {
        const T &r = T(gt);
        const T &s = (T)gd;
        gt.v = 7;
        if (r.v != 101 || s.v != 201 || live != 7)
            return 8;
    }
    if (live != 5)
        return 9;
    return 0;
}
