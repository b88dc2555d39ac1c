// constexpr function templates and constexpr members of class template instances called where
// a constant is required while the unit is still being read: array bounds (of globals, members,
// locals and a parenthesised declarator), static_assert, template arguments (also defaults and
// in an ambiguous statement), enumerators, case labels and in-class constants. Each instance's
// body is made when the evaluation needs it, recursion and calls of other templates included.
template <class T> constexpr T square(T x) { return x * x; }
template <class T> constexpr T fact(T n) { return n <= 1 ? 1 : n * fact(n - 1); }
template <class T> constexpr T sumsq(T a, T b) { return square(a) + square(b); }
template <int N> struct Int {
    static const int value = N;
    int pad[N];
};
template <class T> struct Vec {
    T x, y;
    constexpr Vec(T a, T b) : x(a), y(b) {}
    constexpr T dot() const { return x * x + y * y; }
    constexpr Vec scaled(T k) const { return Vec(x * k, y * k); }
};
template <class T, int N> struct Holder {
    static const int size = square(N);
    char buf[fact(4)];
    int f() {
        int local[sumsq(1, 2)];
        return sizeof(local) / sizeof(int);
    }
};
template <int N = fact(3)> struct Def { static const int value = N; };
enum { E = square(6) };
int table[square(3)];
static_assert(square(4) == 16, "square");

int sw(int k) {
    switch (k) {
    case square(2):
        return 1;
    case fact(4):
        return 2;
    default:
        return 0;
    }
}

int main() {
    int(x)[square(2)];
    if (sizeof(x) != 4 * sizeof(int) || sizeof(table) != 9 * sizeof(int))
        return 1;
    if (Int<fact(5)>::value != 120 || Holder<short, 3>::size != 9)
        return 2;
    if (sizeof(Holder<char, 1>().buf) != 24)
        return 3;
    Holder<int, 2> h;
    if (h.f() != 5 || Def<>::value != 6 || E != 36)
        return 4;
    if (sw(4) != 1 || sw(24) != 2)
        return 5;
    constexpr Vec<long> v(3, 4);
    static_assert(v.dot() == 25, "dot");
    static_assert(v.scaled(2).dot() == 100, "scaled");
    int y[Vec<int>(1, 1).dot()];
    if (sizeof(y) != 2 * sizeof(int))
        return 6;
    Int<square(2)> *p = 0;
    Int<square(3)> i;
    const int k = sizeof(Int<square(2)>) / sizeof(int);
    if (p != 0 || k != 4 || sizeof(i.pad) != 9 * sizeof(int))
        return 7;
    return square(1.5) == 2.25 ? 0 : 8;
}
