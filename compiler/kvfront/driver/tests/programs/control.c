/* Statements: switch with fall-through, goto, do-while, break and continue, ?: and commas. */
int classify(int c) {
    switch (c) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
        return 1;
    case ' ':
        return 2;
    default:
        /* Digits are tested by range here; anything else leaves the switch and returns 0. */
        if (c >= '0' && c <= '9')
            return 3;
    }
    return 0;
}

int search(const int *a, int n, int key) {
    int i = 0;
    /* The body runs before n is tested, so the array needs at least one element. */
    do {
        if (a[i] == key)
            goto found;
    } while (++i < n);
    return -1;
found:
    return i;
}

int main(void) {
    static const int values[] = {4, 8, 15, 16, 23, 42};
    int i, odd = 0, x, y;
    for (i = 0; i < 6; i++) {
        /* The continue still runs i++, so only 15 and 23 are counted. */
        if (values[i] % 2 == 0)
            continue;
        odd++;
        if (odd > 5)
            break;
    }
    if (odd != 2)
        return 1;
    if (classify('e') != 1 || classify('7') != 3 || classify('x') != 0)
        return 2;
    if (search(values, 6, 23) != 4 || search(values, 6, 5) != -1)
        return 3;
    /* The comma yields 6; adding 10 gives 16, the shift 32, and the exclusive or 47. */
    x = (y = 3, y * 2);
    x += y > 2 ? 10 : 20;
    x <<= 1;
    x ^= 0x0f;
    return x == ((16 << 1) ^ 0x0f) ? 0 : 4;
}
