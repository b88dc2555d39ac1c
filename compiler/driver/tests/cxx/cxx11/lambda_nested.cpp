// Lambdas inside lambdas: the inner one captures the outer one's parameters and captures, by
// value and by reference, and a lambda returns the value of a lambda it calls.
template <class F> int run(F f, int x) { return f(x); }

int main() {
    int base = 10;
    int calls = 0;
    int r = run(
        [base, &calls](int x) -> int {
            ++calls;
            return run(
                [x, base, &calls](int y) -> int {
                    ++calls;
                    return x * y + base;
                },
                x + 1);
        },
        3);
    if (r != 22)
        return 1;
    if (calls != 2)
        return 2;
    int depth = run(
        [&](int a) {
            return run([&](int b) { return run([&](int c) { return a + b + c + base; }, b * 2); },
                       a * 2);
        },
        1);
    if (depth != 1 + 2 + 4 + 10)
        return 3;
    return 0;
}
