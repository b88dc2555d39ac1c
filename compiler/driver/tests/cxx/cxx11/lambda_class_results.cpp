// A lambda whose return type is deduced from a class object returns that object whole: built by
// a functional or C-style cast of one argument, by a constructor call, or a closure that
// captures.
static int ctors, copies, dtors;

struct P {
    int x, y;
    P(int k) : x(k), y(k * 2) { ++ctors; }
    P(int a, int b) : x(a), y(b) { ++ctors; }
    P(const P &o) : x(o.x), y(o.y) { ++copies; }
    ~P() { ++dtors; }
};

template <class F> static int sumOf(F f, int k) {
    P p = f(k);
    return p.x * 100 + p.y;
}
template <class F> static int yOf(F f, int k) { return f(k).y; }
template <class F> static int callMade(F maker, int k, int j) { return maker(k)(j); }
template <class F> static int callMadeP(F maker, int k) { return maker(k)().x; }

int main() {
    if (sumOf([](int k) { return P(k); }, 3) != 306)
        return 1;
    if (sumOf([](int k) { return (P)k; }, 4) != 408)
        return 2;
    if (sumOf([](int k) { return P(k, k + 1); }, 5) != 506)
        return 3;
    if (yOf([](int k) { return P(k); }, 7) != 14 || yOf([](int k) { return (P)k; }, 8) != 16)
        return 4;
    int base = 10;
    if (callMade([base](int k) { return [base, k](int j) { return base + k * j; }; }, 3, 2) != 16)
        return 5;
    if (callMadeP([](int k) { return [k]() { return P(k); }; }, 9) != 9)
        return 6;
    if (ctors + copies != dtors)
        return 7;
    return 0;
}
