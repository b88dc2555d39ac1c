// A lambda without captures converts to a pointer to function: stored in a table, passed where a
// function pointer is expected, and called through it like any function.
typedef int (*Op)(int, int);

static int fold(const int *v, int n, int start, Op op) {
    int acc = start;
    for (int i = 0; i < n; ++i)
        acc = op(acc, v[i]);
    return acc;
}

static Op pick(int which) {
    if (which == 0)
        return [](int a, int b) { return a + b; };
    if (which == 1)
        return [](int a, int b) { return a * b; };
    return [](int a, int b) { return a > b ? a : b; };
}

int main() {
    const int v[5] = {3, 1, 4, 1, 5};
    if (fold(v, 5, 0, pick(0)) != 14)
        return 1;
    if (fold(v, 5, 1, pick(1)) != 60)
        return 2;
    if (fold(v, 5, 0, pick(2)) != 5)
        return 3;
    Op table[2] = {[](int a, int b) { return a - b; }, [](int a, int) { return -a; }};
    if (table[0](9, 4) != 5 || table[1](9, 4) != -9)
        return 4;
    void (*noArgs)() = [] {};
    noArgs();
    if (fold(v, 5, 100, [](int a, int b) { return a - b; }) != 86)
        return 5;
    return 0;
}
