// A mutable lambda changes its own copies of captured values: each call sees the previous one's
// changes, the outer variables stay as they were, and a copy of the closure has its own state.
template <class F> int callTwice(F f) {
    f();
    return f();
}
template <class F> int callCopies(F f) {
    F g = f;
    f();
    f();
    return f() * 10 + g();
}

int main() {
    int n = 5;
    if (callTwice([n]() mutable { return ++n; }) != 7)
        return 1;
    if (n != 5)
        return 2;
    if (callCopies([n]() mutable { return n++; }) != 75)
        return 3;
    int total = 0;
    int step = 3;
    if (callTwice([step, &total]() mutable -> int {
            step *= 2;
            total += step;
            return total;
        }) != 18)
        return 4;
    if (step != 3 || total != 18)
        return 5;
    return 0;
}
