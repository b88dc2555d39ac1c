// Placement new with empty parentheses value-initialises: every member of a class without a
// user-written constructor is zero, whatever the storage held.
typedef decltype(sizeof(0)) size_t;
inline void *operator new(size_t, void *where) noexcept { return where; }

struct Member {
    int v;
    ~Member() {}
};

struct Mixed {
    int a;
    double d;
    Member m;
    int *p;
};

struct Inner {
    int q;
    Inner() : q(4) {}
};

// Its implicit default constructor does real work (it builds in), so it is not trivial.
struct Built {
    Inner in;
    int b;
    double d;
};

struct Plain {
    int x, y;
};

struct WithCtor {
    int x;
    WithCtor() : x(9) {}
};

int main() {
    int raw[16];
    for (int k = 0; k < 16; ++k)
        raw[k] = -1;
    Mixed *q = new (raw) Mixed();
    if (q->a != 0 || q->d != 0.0 || q->m.v != 0 || q->p != 0)
        return 1;
    q->~Mixed();
    for (int k = 0; k < 16; ++k)
        raw[k] = -1;
    Plain *p = new (raw) Plain();
    if (p->x != 0 || p->y != 0)
        return 2;
    WithCtor *w = new (raw) WithCtor();
    if (w->x != 9)
        return 3;
    for (int k = 0; k < 16; ++k)
        raw[k] = -1;
    int *i = new (raw) int();
    if (*i != 0)
        return 4;
    for (int k = 0; k < 16; ++k)
        raw[k] = -1;
    Built *b = new (raw) Built();
    if (b->in.q != 4 || b->b != 0 || b->d != 0.0)
        return 6;
    Built *c = new Built();
    if (c->in.q != 4 || c->b != 0)
        return 7;
    delete c;
    Mixed *h = new Mixed();
    if (h->a != 0 || h->p != 0)
        return 5;
    delete h;
    return 0;
}
