/* An example for kvcc: a C function that start.asm calls. */
int sum(int n) {
    int total = 0;
    for (int i = 1; i <= n; ++i)
        total += i;
    return total;
}
