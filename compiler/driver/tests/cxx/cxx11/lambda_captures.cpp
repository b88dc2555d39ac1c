// Lambda captures: by value (a copy taken when the lambda is made), by reference (the variable
// itself), and the defaults [=] and [&] with explicit exceptions to them.
template <class F> int call(F f) { return f(); }
template <class F> int call1(F f, int x) { return f(x); }

int main() {
    int a = 1, b = 2;
    if (call([a, &b] { return a * 10 + b; }) != 12)
        return 1;
    int byValue = call1([a](int x) { return a + x; }, 5);
    a = 100;
    if (byValue != 6)
        return 2;
    if (call([=] { return a + b; }) != 102)
        return 3;
    call([&]() -> int {
        a = 7;
        b = 8;
        return 0;
    });
    if (a != 7 || b != 8)
        return 4;
    call([=, &b]() -> int {
        b = a + 1;
        return 0;
    });
    if (b != 8)
        return 5;
    call([&, a]() -> int {
        b = a * 3;
        return 0;
    });
    if (b != 21)
        return 6;
    int counter = 0;
    for (int i = 0; i < 5; ++i)
        call1([&counter](int k) { return counter += k; }, i);
    if (counter != 10)
        return 7;
    return 0;
}
