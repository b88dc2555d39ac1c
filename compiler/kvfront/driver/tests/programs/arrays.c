/* Arrays, pointers and strings. */
int table[8] = {5, 3, 8, 1, 9, 2, 7, 4};
char message[] = "hello";
const char *names[] = {"zero", "one", "two"};
int grid[3][4];

void sort(int *a, int n) {
    int i, j;
    /* Each outer pass carries the smallest of a[i] to a[n-1] down to a[i], so the entries below i
       are already final. The strict comparison leaves equal neighbours alone. */
    for (i = 0; i < n; i++)
        for (j = n - 1; j > i; j--)
            if (a[j - 1] > a[j]) {
                int t = a[j];
                a[j] = a[j - 1];
                a[j - 1] = t;
            }
}

int length(const char *s) {
    const char *p = s;
    while (*p)
        ++p;
    return (int)(p - s);
}

int main(void) {
    int i, j, *p;
    sort(table, 8);
    for (i = 1; i < 8; i++)
        if (table[i - 1] > table[i])
            return 1;
    /* sizeof counts the terminating null that length stops at, hence 6 against 5. */
    if (length(message) != 5 || sizeof message != 6)
        return 2;
    if (names[2][1] != 'w')
        return 3;
    for (i = 0; i < 3; i++)
        for (j = 0; j < 4; j++)
            grid[i][j] = i * j;
    p = &grid[0][0];
    /* Rows lie one after another, so index 11 is grid[2][3], holding 2 * 3. */
    if (p[2 * 4 + 3] != 6)
        return 4;
    return 0;
}
