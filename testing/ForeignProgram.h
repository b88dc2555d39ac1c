// The small C program that tests and seed corpora give this machine's compilers (gcc -m32,
// clang for a big-endian target) to get foreign objects with DWARF 2: types, functions, a loop
// and locals. Header-only.
#pragma once

namespace kvtest {

inline const char *const foreignProgram = R"(struct point { int x; char name[4]; };
static int counter;
int scale(int value, int factor) {
    int result = value * factor;
    counter += result;
    return result;
}
int sum(struct point *p, int n) {
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += scale(p[i].x, 2);
    return total;
}
int main(void) {
    struct point p[2] = {{1, "ab"}, {2, "cd"}};
    return sum(p, 2);
}
)";

} // namespace kvtest
