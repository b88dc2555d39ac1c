// Elements of static constexpr member arrays are constant expressions: in static_assert, an array
// bound, a case label, a template argument and a constexpr local, for a plain class and for an
// instance of a class template, and the arrays read the same at run time.
struct Twiddle {
    static constexpr int cosQ15[4] = {32767, 23170, 0, -23170};
    static constexpr short steps[3] = {1, 2, 4};
    static constexpr int n = 4;
};
constexpr int Twiddle::cosQ15[4];
constexpr short Twiddle::steps[3];

template <int K> struct Tap {
    static constexpr int weights[3] = {K, 2 * K, 3 * K};
};
template <int K> constexpr int Tap<K>::weights[3];

template <int V> struct Value { static const int value = V; };

static_assert(Twiddle::cosQ15[2] == 0, "element");
static_assert(Twiddle::cosQ15[3] == -Twiddle::cosQ15[1], "symmetry");
static_assert(Tap<5>::weights[2] == 15, "template element");

static int table[Twiddle::steps[2] + Twiddle::cosQ15[2]];

static int classify(int x) {
    switch (x) {
    case Twiddle::cosQ15[0]:
        return 1;
    case Twiddle::steps[1]:
        return 2;
    default:
        return 0;
    }
}

int main() {
    constexpr int c = Twiddle::cosQ15[1];
    if (c != 23170 || sizeof(table) != 4 * sizeof(int))
        return 1;
    if (classify(32767) != 1 || classify(2) != 2 || classify(5) != 0)
        return 2;
    if (Value<Twiddle::steps[2] * Tap<2>::weights[1]>::value != 16)
        return 3;
    int sum = 0;
    for (int i = 0; i < Twiddle::n; ++i)
        sum += Twiddle::cosQ15[i];
    if (sum != 32767 || Tap<3>::weights[0] + Tap<3>::weights[2] != 12)
        return 4;
    const int *p = Twiddle::cosQ15;
    return p[1] == c ? 0 : 5;
}
