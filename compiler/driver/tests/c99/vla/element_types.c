/* doubles, typedefs of VLA types, a bound with side effects counted once, and VLAs of structs */
struct pt {
    int x;
    double y;
};
int main(void) {
    int n = 3, calls = 0;
    double d[n + 1];
    for (int i = 0; i <= n; i++)
        d[i] = i * 0.5;
    typedef int T[n++];
    T t;
    n = 10;
    int size = (int)(sizeof t / sizeof t[0]);
    struct pt s[size];
    for (int i = 0; i < size; i++) {
        s[i].x = i;
        s[i].y = d[i];
    }
    int u[(calls++, size)];
    u[0] = (int)(s[2].y * 4) + s[1].x;
    long long big[size];
    big[size - 1] = 1LL << 40;
    return u[0] + size * 10 + calls + (int)(big[size - 1] >> 38) + n;
}
