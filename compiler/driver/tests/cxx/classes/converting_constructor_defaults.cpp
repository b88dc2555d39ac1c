// A converting constructor with default arguments converts an argument, the defaults filled in.
static int ctors;

struct P {
    int a, b;
    P(int x, int y = 1) : a(x), b(y) { ++ctors; }
};

struct Q {
    int a, b, c;
    Q(int x, int y = 5, int z = 6) : a(x), b(y), c(z) {}
};

static int f(P p) { return p.a * 10 + p.b; }
static int g(const P &p) { return p.a * 10 + p.b; }
static int h(Q q) { return q.a * 100 + q.b * 10 + q.c; }

int main() {
    if (f(4) != 41 || ctors != 1)
        return 1;
    if (g(3) != 31 || ctors != 2)
        return 2;
    if (h(2) != 256)
        return 3;
    P p = 7;
    if (p.a != 7 || p.b != 1)
        return 4;
    return 0;
}
