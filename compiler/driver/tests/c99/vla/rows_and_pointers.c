/* two-dimensional VLAs, pointers to VLA rows, sizeof of a VLA type */
static int trace(int n, int m, int (*p)[m]) {
    int s = 0;
    for (int i = 0; i < n && i < m; i++)
        s += p[i][i];
    /* Steps over a whole row of m ints, so (*p)[0] is a[1][0], which is 10. */
    p++;
    s += (*p)[0] * 100;
    return s;
}
int main(void) {
    int n = 4, m = 6;
    int a[n][m];
    for (int i = 0; i < n; i++)
        for (int j = 0; j < m; j++)
            a[i][j] = i * 10 + j;
    int(*row)[m] = a;
    row += 2;
    /* The terms are 1066 + 23 + 12 + 2 = 1103: two rows apart is 12 ints but 2 row pointers. */
    int r = trace(n, m, a) + (*row)[3] + (int)(&a[3][0] - &a[1][0]) + (int)(row - a);
    r += (int)(sizeof(int[n][m]) / sizeof(int)) + (int)(sizeof a[1] / sizeof a[1][0]);
    r += (int)(sizeof *row / sizeof(int));
    return r % 256;
}
