/* Small matrices held in structures: products, transposes and powers returned by value, a
   matrix passed through a table of operations, and vectors scaled in place. */
#define N 3

struct matrix {
    int cell[N][N];
};

struct vector {
    int v[N];
};

struct matrix identity(void) {
    struct matrix m;
    int i, j;
    for (i = 0; i < N; i++)
        for (j = 0; j < N; j++)
            m.cell[i][j] = i == j;
    return m;
}

/* Both operands are copies and the product is built in a separate r, so a caller may assign the
   result back to an operand, as power does. */
struct matrix multiply(struct matrix a, struct matrix b) {
    struct matrix r;
    int i, j, k;
    for (i = 0; i < N; i++)
        for (j = 0; j < N; j++) {
            /* r starts uninitialised, so each cell must be cleared before the products are added
               to it. */
            r.cell[i][j] = 0;
            for (k = 0; k < N; k++)
                r.cell[i][j] += a.cell[i][k] * b.cell[k][j];
        }
    return r;
}

struct matrix transpose(struct matrix a) {
    struct matrix r;
    int i, j;
    for (i = 0; i < N; i++)
        for (j = 0; j < N; j++)
            r.cell[j][i] = a.cell[i][j];
    return r;
}

/* Multiplies by a exactly n times, starting from the identity, so n of 0 or less returns the
   identity. */
struct matrix power(struct matrix a, int n) {
    struct matrix r = identity();
    while (n-- > 0)
        r = multiply(r, a);
    return r;
}

struct vector apply(const struct matrix *m, struct vector x) {
    struct vector y;
    int i, j;
    for (i = 0; i < N; i++) {
        y.v[i] = 0;
        for (j = 0; j < N; j++)
            y.v[i] += m->cell[i][j] * x.v[j];
    }
    return y;
}

void scale(struct vector *x, int by) {
    int i;
    for (i = 0; i < N; i++)
        x->v[i] *= by;
}

int trace(struct matrix m) { return m.cell[0][0] + m.cell[1][1] + m.cell[2][2]; }

/* A constant table of pointers to functions that take and return a whole matrix; main calls
   transpose through entry 0. */
struct matrix (*const unary[])(struct matrix) = {transpose};

int main(void) {
    struct matrix a = {{{1, 2, 0}, {0, 1, 3}, {4, 0, 1}}};
    struct matrix t, p;
    struct vector x = {{1, 1, 1}}, y;
    t = unary[0](a);
    if (t.cell[0][2] != 4 || t.cell[2][1] != 3 || trace(t) != 3)
        return 1;
    /* Row 1 of a is 0, 1, 3 and column 0 is 1, 0, 4, so cell[1][0] of the square is 0 + 0 + 12 =
       12. */
    p = power(a, 2);
    if (p.cell[0][1] != 4 || p.cell[2][0] != 8 || p.cell[1][0] != 12 || trace(p) != 3)
        return 2;
    if (multiply(identity(), a).cell[1][2] != 3 || trace(power(a, 0)) != 3)
        return 3;
    /* With a vector of ones, each result is a row sum: 3, 4, 5, which scale then doubles in place
       to 6, 8, 10. */
    y = apply(&a, x);
    scale(&y, 2);
    if (y.v[0] != 6 || y.v[1] != 8 || y.v[2] != 10)
        return 4;
    return 0;
}
