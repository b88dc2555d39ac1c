/* leaving a VLA's scope by goto, break, return; a goto back over a declaration */
static int deep(int n) {
    int a[n];
    for (int i = 0; i < n; i++)
        a[i] = n - i;
    if (n > 1) {
        int b[n * 2];
        b[0] = a[0];
        /* Both branches add n to deep(n - 1), so deep(12) is 12 + 11 + ... + 1 = 78; this one
           returns with a and b both live. */
        if (n % 3 == 0)
            return b[0] + deep(n - 1);
        b[1] = deep(n - 1);
        return b[0] + b[1];
    }
    return a[0];
}
int main(void) {
    int count = 0, r = 0;
again:;
    /* Each jump back ends v's lifetime, and the next pass sizes a new v from count, keeping
       v[count] in bounds. */
    int v[count + 10];
    v[count] = count;
    r += v[count];
    if (++count < 500)
        goto again;
    for (int i = 0; i < 1000; i++) {
        int w[i % 13 + 1];
        w[0] = i;
        if (i == 999) {
            r += w[0];
            break;
        }
        {
            int x[i % 5 + 2];
            x[1] = 3;
            if (x[1] == 3)
                goto next;
        }
    next:
        r += 1;
    }
    return (r + deep(12)) % 256;
}
