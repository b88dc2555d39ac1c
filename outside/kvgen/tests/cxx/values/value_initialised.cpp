// T() of a class without constructors is its zero value: members, arrays and nested structures
// hold zeros, in locals that held other values, at file scope, as an argument and as an
// assignment's source. A class with a constructor gets the constructor's values instead.
struct Inner {
    int n;
    char c[2];
};

struct Plain {
    int a;
    int b[3];
    Inner inner;
    double d;
};

struct Built {
    int v;
    Built() : v(7) {}
};

Plain global = Plain();

int sum(const Plain &p) { return p.a + p.b[0] + p.b[1] + p.b[2] + p.inner.n + p.inner.c[1]; }

// Leaves values in the frame where fresh's object lies.
int dirty() {
    Plain p;
    p.a = 5;
    for (int i = 0; i < 3; ++i)
        p.b[i] = 6;
    p.inner.n = 8;
    p.inner.c[0] = p.inner.c[1] = 1;
    p.d = 2.0;
    return sum(p);
}

int fresh() {
    Plain p = Plain();
    return sum(p) + (p.d != 0.0);
}

int main() {
    if (dirty() != 32)
        return 1;
    if (fresh() != 0)
        return 2;
    if (sum(global) != 0 || global.d != 0.0)
        return 3;
    if (sum(Plain()) != 0)
        return 4;
    Plain q;
    q.a = 3;
    q.inner.n = 4;
    q = Plain();
    if (q.a != 0 || q.inner.n != 0)
        return 5;
    if (Built().v != 7 || Inner().n != 0)
        return 6;
    return 0;
}
