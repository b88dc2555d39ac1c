// Partial specialisations on function types: a traits template split into its return and
// parameter types for R(), R(A) and R(A, B), with cv-qualified and pointer parameters, and a
// small function wrapper template over a signature that stores a plain function pointer.
template <class A, class B> struct Same { static const bool value = false; };
template <class A> struct Same<A, A> { static const bool value = true; };

template <class F> struct Arity { static const int value = -1; };
template <class R> struct Arity<R()> {
    static const int value = 0;
    typedef R result;
};
template <class R, class A> struct Arity<R(A)> {
    static const int value = 1;
    typedef R result;
    typedef A first;
};
template <class R, class A, class B> struct Arity<R(A, B)> {
    static const int value = 2;
    typedef R result;
    typedef A first;
    typedef B second;
};

// A callable holder for one signature: the specialisation names the pointer type from it.
template <class Sig> class Function;
template <class R, class A> class Function<R(A)> {
    R (*fn)(A);

public:
    explicit Function(R (*f)(A)) : fn(f) {}
    R operator()(A a) const { return fn(a); }
    bool same(R (*f)(A)) const { return fn == f; }
};
template <class R, class A, class B> class Function<R(A, B)> {
    R (*fn)(A, B);

public:
    explicit Function(R (*f)(A, B)) : fn(f) {}
    R operator()(A a, B b) const { return fn(a, b); }
};

int twice(int x) { return 2 * x; }
long add(long a, long b) { return a + b; }
int length(const char *s) {
    int n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}
char first(const char *s) { return s[0]; }

// The signature of a function deduced through a reference to it.
template <class F> int arityOf(F &) { return Arity<F>::value; }

int main() {
    if (Arity<int()>::value != 0 || Arity<void(int)>::value != 1 || Arity<int>::value != -1)
        return 1;
    if (Arity<long(char, short)>::value != 2 ||
        !Same<Arity<long(char, short)>::second, short>::value)
        return 2;
    if (!Same<Arity<int(const char *)>::first, const char *>::value ||
        Same<Arity<int(const char *)>::first, char *>::value)
        return 3;
    if (!Same<Arity<double()>::result, double>::value)
        return 4;
    Function<int(int)> f(twice);
    if (f(21) != 42 || !f.same(twice))
        return 5;
    Function<long(long, long)> g(add);
    if (g(40, 2) != 42)
        return 6;
    Function<int(const char *)> h(length);
    Function<char(const char *)> k(first);
    if (h("korvane") != 7 || k("xyz") != 'x')
        return 7;
    if (arityOf(add) != 2 || arityOf(twice) != 1)
        return 8;
    return 0;
}
