// A reference to an array of const elements binds a non-const array: adding const is allowed in
// deduction, both when the bound alone is deduced and when the element type is too.
template <int N> int sum(const int (&a)[N]) {
    int s = 0;
    for (int i = 0; i < N; ++i)
        s += a[i];
    return s;
}

template <class T, int N> int count(const T (&)[N]) { return N; }

template <int N> int first(const volatile int (&a)[N]) { return a[0] * N; }

struct Sample {
    short v[3];
};

int main() {
    int v[5] = {1, 2, 3, 4, 5};
    const int c[2] = {7, 8};
    if (sum(v) != 15 || sum(c) != 15)
        return 1;
    if (count(v) != 5 || count(c) != 2)
        return 2;
    Sample s = {{4, 5, 6}};
    if (count(s.v) != 3)
        return 3;
    if (first(v) != 5)
        return 4;
    return 0;
}
