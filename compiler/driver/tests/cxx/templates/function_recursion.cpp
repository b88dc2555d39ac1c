// Function templates that recurse over a value parameter: a compile-time unrolled loop sums an
// array, a power is expanded into multiplications, and the recursion ends in a specialisation.
template <int N> struct Unroll {
    template <class T> static T sum(const T *p) { return p[0] + Unroll<N - 1>::sum(p + 1); }
};
template <> struct Unroll<0> {
    template <class T> static T sum(const T *) { return T(); }
};

template <int E> long power(long b) { return b * power<E - 1>(b); }
template <> long power<0>(long) { return 1; }

template <int N> int digits() { return 1 + digits<N / 10>(); }
template <> int digits<0>() { return 0; }

int main() {
    int a[6] = {1, 2, 3, 4, 5, 6};
    if (Unroll<6>::sum(a) != 21 || Unroll<3>::sum(a + 3) != 15)
        return 1;
    double d[2] = {0.5, 0.25};
    if (Unroll<2>::sum(d) != 0.75)
        return 2;
    if (power<0>(9) != 1 || power<5>(3) != 243)
        return 3;
    if (digits<7>() != 1 || digits<12345>() != 5)
        return 4;
    return 0;
}
