/* A seed of the module target: C statements of every kind, stored by kvcpp -P0. */
int g = 3;
static int h[4] = {1, 2, 3, 4};
int f(int n) {
    int s = 0;
    for (int i = 0; i < n; ++i) {
        switch (i & 3) {
        case 0:
            s += h[i & 3];
            break;
        case 1:
            continue;
        default:
            s -= g;
        }
        if (s > 100)
            goto out;
    }
    while (n-- > 0)
        s ^= n;
out:
    return s ? s : g;
}
