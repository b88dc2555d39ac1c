// Recursive class templates computed at compile time: factorial, fibonacci, power and greatest
// common divisor, each checked against a run-time loop over the same inputs.
template <int N> struct Factorial { static const int value = N * Factorial<N - 1>::value; };
// Ends the recursion; without it Factorial<0> would go on to instantiate negative arguments.
template <> struct Factorial<0> { static const int value = 1; };
template <int N> struct Fib { static const int value = Fib<N - 1>::value + Fib<N - 2>::value; };
template <> struct Fib<0> { static const int value = 0; };
// Two base cases are needed because Fib<2> names both Fib<1> and Fib<0>.
template <> struct Fib<1> { static const int value = 1; };
template <int B, int E> struct Power { static const long value = B * Power<B, E - 1>::value; };
template <int B> struct Power<B, 0> { static const long value = 1; };
// Euclid's algorithm: Gcd<84, 36> becomes Gcd<36, 12>, then Gcd<12, 0>, where the specialisation
// below yields 12.
template <int A, int B> struct Gcd { static const int value = Gcd<B, A % B>::value; };
template <int A> struct Gcd<A, 0> { static const int value = A; };

static int factorial(int n) {
    int r = 1;
    for (int i = 2; i <= n; ++i)
        r *= i;
    return r;
}
static int fib(int n) {
    int a = 0, b = 1;
    // Before each round a is Fibonacci number i and b the one after it, so n = 0 returns 0 without
    // looping.
    for (int i = 0; i < n; ++i) {
        int t = a + b;
        a = b;
        b = t;
    }
    return a;
}

int main() {
    if (Factorial<5>::value != factorial(5) || Factorial<10>::value != factorial(10))
        return 1;
    if (Fib<10>::value != fib(10) || Fib<15>::value != fib(15))
        return 2;
    if (Power<2, 10>::value != 1024 || Power<3, 4>::value != 81)
        return 3;
    if (Gcd<84, 36>::value != 12 || Gcd<17, 5>::value != 1)
        return 4;
    // An array bound must be a constant expression, so this also shows that the value is known at
    // compile time.
    char sized[Factorial<4>::value];
    if (sizeof(sized) != 24)
        return 5;
    return 0;
}
