// constexpr functions evaluated where a constant is required (array bounds, static_assert, case
// labels, template arguments) and called at run time with values known only then.
constexpr int square(int x) { return x * x; }
constexpr int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
constexpr int gcd(int a, int b) { return b == 0 ? a : gcd(b, a % b); }
constexpr long long power(long long b, int e) { return e == 0 ? 1 : b * power(b, e - 1); }

template <int N> struct Fixed {
    int cells[N];
    int size() const { return N; }
};

static int classify(int v) {
    switch (v) {
    case square(2):
        return 1;
    case fib(7):
        return 2;
    default:
        return 0;
    }
}

static_assert(fib(10) == 55, "fib");
static_assert(gcd(84, 36) == 12, "gcd");
static_assert(power(2, 40) == 1099511627776LL, "power");

int main() {
    int bounded[square(3)];
    if (sizeof(bounded) != 9 * sizeof(int))
        return 1;
    Fixed<gcd(12, 18)> f;
    if (f.size() != 6)
        return 2;
    if (classify(4) != 1 || classify(13) != 2 || classify(5) != 0)
        return 3;
    int runtime = 0;
    for (int i = 1; i <= 6; ++i)
        runtime += square(i) + gcd(i * 4, 6);
    if (runtime != 91 + 20)
        return 4;
    volatile int e = 20;
    if (power(3, e) != 3486784401LL)
        return 5;
    return 0;
}
