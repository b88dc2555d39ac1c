/* Function pointers, static locals, globals with initialisers and prototypes. */
typedef int (*binary)(int, int);

static int add(int a, int b) { return a + b; }
static int sub(int a, int b) { return a - b; }
static int mul(int a, int b) { return a * b; }

binary operations[3] = {add, sub, mul};
int counter;
int *where = &counter;

int next(void) {
    /* Initialised once and kept between calls, so the third call returns 3. */
    static int calls = 0;
    return ++calls;
}

int apply(binary f, int a, int b) { return f(a, b); }

/* Declares later ahead of its definition, so main can call it. */
extern int later(int);

int main(void) {
    int i, total = 0;
    /* The table entries give 9, 3 and 18 for the operands 6 and 3. */
    for (i = 0; i < 3; i++)
        total += apply(operations[i], 6, 3);
    if (total != 9 + 3 + 18)
        return 1;
    next();
    next();
    if (next() != 3)
        return 2;
    *where = 7;
    if (counter != 7)
        return 3;
    /* later returns its argument, so success exits with 0. */
    return later(0);
}

int later(int x) { return x; }
