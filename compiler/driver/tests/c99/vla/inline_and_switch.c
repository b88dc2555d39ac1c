/* calls of a small function with a VLA, asked to be inlined, and a VLA in a switch */
static inline int box(int n) {
    int a[n];
    a[n - 1] = n;
    return a[n - 1] * 2;
}
static int pick(int k, int n) {
    switch (k) {
    case 1: {
        int b[n];
        b[0] = 7;
        if (n > 3)
            break;
        return b[0];
    }
    default:
        return -1;
    }
    return 40;
}
int main(void) {
    int r = 0;
    for (int i = 1; i < 2000; i++)
        r += box(i % 50 + 1) + pick(i % 3, i % 6);
    return r % 256;
}
