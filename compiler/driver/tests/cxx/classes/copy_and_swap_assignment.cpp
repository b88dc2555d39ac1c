// Copy-and-swap: the by-value parameter of the assignment operator is built by the copy or the
// move constructor, so each buffer is freed exactly once.
static int copies, moves, dtors, frees;
static int pool[8];
static int used;

struct H {
    int *p;
    H(int x) : p(&pool[used++]) { *p = x; }
    H(const H &o) : p(&pool[used++]) {
        *p = *o.p;
        ++copies;
    }
    H(H &&o) : p(o.p) {
        o.p = 0;
        ++moves;
    }
    ~H() {
        ++dtors;
        if (p) {
            *p = -100;
            ++frees;
        }
    }
    H &operator=(H o) {
        int *t = p;
        p = o.p;
        o.p = t;
        return *this;
    }
};

int main() {
    {
        H a(1), b(2);
        a = b;
        if (*a.p != 2 || *b.p != 2 || a.p == b.p || copies != 1 || moves != 0)
            return 1;
        a = H(3);
        if (*a.p != 3 || copies != 1 || moves > 1)
            return 2;
        a = static_cast<H &&>(b);
        if (*a.p != 2 || b.p != 0 || moves < 1)
            return 3;
        const H &cb = a;
        H c(0);
        c = cb;
        if (*c.p != 2 || c.p == a.p || copies != 2)
            return 4;
    }
    if (frees != used)
        return 5;
    return 0;
}
