// accumulate, transform and count_if as function templates taking function objects and lambdas:
// a lambda with captures by value and by reference, a stateful function object, and a lambda
// converted to a function pointer.
template <class It, class T, class Op> T accumulate(It first, It last, T init, Op op) {
    for (; first != last; ++first)
        init = op(init, *first);
    return init;
}
template <class In, class Out, class F> Out transform(In first, In last, Out out, F f) {
    for (; first != last; ++first, ++out)
        *out = f(*first);
    return out;
}
template <class It, class P> int countIf(It first, It last, P pred) {
    int n = 0;
    for (; first != last; ++first)
        if (pred(*first))
            ++n;
    return n;
}

struct Multiply {
    int calls;
    Multiply() : calls(0) {}
    long operator()(long a, int b) {
        ++calls;
        return a * b;
    }
};

int main() {
    int v[5] = {1, 2, 3, 4, 5};
    if (accumulate(v, v + 5, 0, [](int a, int b) { return a + b; }) != 15)
        return 1;
    Multiply m;
    if (accumulate(v, v + 5, 1L, m) != 120)
        return 2;
    int offset = 10;
    int out[5];
    int *end = transform(v, v + 5, out, [offset](int x) { return x * x + offset; });
    if (end != out + 5 || out[0] != 11 || out[4] != 35)
        return 3;
    int seen = 0;
    if (countIf(out, out + 5,
                [&seen](int x) -> bool {
                    ++seen;
                    return x % 2 == 0;
                }) != 2 ||
        seen != 5)
        return 4;
    int (*odd)(int) = [](int x) { return x % 2; };
    if (countIf(v, v + 5, odd) != 3)
        return 5;
    return 0;
}
