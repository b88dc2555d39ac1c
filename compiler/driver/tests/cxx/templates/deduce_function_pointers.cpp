// Deduction from function pointers: a parameter R (*)(A) takes a function's result and argument
// types, and a template's own instance can be passed as the argument.
template <class R, class A> R apply(R (*f)(A), A a) { return f(a); }
template <class R, class A, class B> int arity(R (*)(A, B)) { return 2; }
template <class R> int arity(R (*)()) { return 0; }
template <class T> T square(T v) { return v * v; }
template <class F> int callTwice(F f, int v) { return f(f(v)); }

static int inc(int v) { return v + 1; }
static char upper(char c) { return static_cast<char>(c - 32); }
static long add(long a, long b) { return a + b; }
static int seven() { return 7; }

int main() {
    if (apply(inc, 4) != 5)
        return 1;
    if (apply(upper, 'q') != 'Q')
        return 2;
    if (arity(add) != 2 || arity(seven) != 0)
        return 3;
    if (apply(square<int>, 6) != 36)
        return 4;
    int (*sq)(int) = square;
    if (sq(9) != 81)
        return 5;
    if (callTwice(inc, 1) != 3 || callTwice(square<int>, 3) != 81)
        return 6;
    return 0;
}
