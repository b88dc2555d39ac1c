// A lambda that captures nothing has a call operator of its own: it is named explicitly, called
// on a const closure, keeps its noexcept, and still converts to a function pointer. A call of a
// class object with both a call operator and a conversion to a function pointer takes the
// operator, whose object binds without a user-defined conversion.
struct Pair {
    int a, b;
};

static int twice(int x) { return x * 2; }
struct Both {
    typedef int (*Fn)(int);
    int operator()(int x) const { return x + 100; }
    operator Fn() const { return &twice; }
};

template <class F> int viaOperator(F f) { return f.operator()(10); }
template <class F> int viaConst(const F &f) { return f(4) + f.operator()(1); }
template <class F> bool isNoexcept(const F &f) { return noexcept(f(1)); }
template <class F> int viaPointer(F f) {
    int (*p)(int) = f;
    return p(3);
}

int main() {
    if (viaOperator([](int x) { return x + 1; }) != 11)
        return 1;
    if (viaConst([](int x) noexcept { return x * 2; }) != 10)
        return 2;
    if (!isNoexcept([](int x) noexcept { return x * 2; }))
        return 3;
    if (isNoexcept([](int x) { return x; }))
        return 4;
    if (viaPointer([](int x) noexcept { return x * 5; }) != 15)
        return 5;
    Pair p = {2, 3};
    if ([](Pair q, int k) { return q.a * k + q.b; }.operator()(p, 4) != 11)
        return 6;
    int (*q)(int) = [](int x) noexcept { return x - 1; };
    if (q(1) != 0)
        return 7;
    const Both both = {};
    if (both(1) != 101 || Both()(2) != 102)
        return 8;
    return 0;
}
