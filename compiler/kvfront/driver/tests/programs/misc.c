/* A mixed bag in the manner of small compiler test suites: goto and labels, switch with fall
   through, do-while, the comma and conditional operators, shifts and masks on unsigned values,
   pointers to arrays and to functions returning pointers, string concatenation and escapes,
   enumerations with given values, casts between widths and an array of unions of structures. */
enum colour { RED = 1, GREEN = 4, BLUE = GREEN * 2, ALL = RED | GREEN | BLUE };

typedef unsigned int word;
typedef int row[3];

struct pair {
    short a;
    char b;
};

union cell {
    struct pair p;
    long l;
};

static int counter;

static int *bump(void) {
    ++counter;
    return &counter;
}

static int *(*pick(int which))(void) { return which ? bump : 0; }

static int fall(int n) {
    int r = 0;
    switch (n) {
    case 0:
        r += 1;
    case 1:
        r += 10;
        break;
    case 2:
    case 3:
        r = 100;
        break;
    default:
        r = -1;
    }
    return r;
}

static int sum_rows(row *m, int n) {
    int i, j, s = 0;
    for (i = 0; i < n; i++)
        for (j = 0; j < 3; j++)
            s += m[i][j];
    return s;
}

static int loop_with_goto(int n) {
    int i = 0, s = 0;
again:
    if (i >= n)
        goto done;
    s += i++;
    goto again;
done:
    return s;
}

int main(void) {
    word w = 0xF0u, bits;
    int i = 0, j;
    row m[2] = {{1, 2, 3}, {4, 5, 6}};
    union cell cells[2];
    const char *text = "ab"
                       "c\td\\\"\101";
    signed char c = (signed char)200;
    unsigned char u = (unsigned char)-1;
    bits = (w >> 4) | (w << 4 & 0xF00u);
    if (bits != 0xF0Fu || (~w & 0xFFu) != 0x0Fu)
        return 1;
    {
        enum colour all = ALL, blue = BLUE;
        if (all != 13 || blue != 8 || (enum colour)(i + 4) != GREEN)
            return 2;
    }
    if (fall(0) != 11 || fall(1) != 10 || fall(3) != 100 || fall(9) != -1)
        return 3;
    do
        i += 2;
    while (i < 7);
    j = (i++, i * 2);
    if (i != 9 || j != 18 || (i > j ? i : j > 10 ? 1 : 2) != 1)
        return 4;
    if (sum_rows(m, 2) != 21 || *(*(m + 1) + 2) != 6)
        return 5;
    if (*pick(1)() != 1 || *pick(1)() != 2 || pick(0) != 0)
        return 6;
    if (text[2] != 'c' || text[3] != '\t' || text[5] != '\\' || text[6] != '"' || text[7] != 'A')
        return 7;
    if (c != -56 || u != 255 || (int)(short)70000 != 4464)
        return 8;
    cells[0].p.a = 7;
    cells[0].p.b = 'x';
    cells[1] = cells[0];
    if (cells[1].p.a != 7 || cells[1].p.b != 'x')
        return 9;
    if (loop_with_goto(5) != 10 || -7 / 2 != -3 || -7 % 2 != -1)
        return 10;
    return 0;
}
