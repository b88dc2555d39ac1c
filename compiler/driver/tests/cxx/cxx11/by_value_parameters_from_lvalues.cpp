// A by-value class parameter initialised from an lvalue, named directly or through a reference
// (const or not), is copied; only an rvalue is moved.
static int copies, moves;

struct Arg {
    int v;
    Arg(int x) : v(x) {}
    Arg(const Arg &o) : v(o.v) { ++copies; }
    Arg(Arg &&o) : v(o.v) {
        o.v = -1;
        ++moves;
    }
};

static int take(Arg a) { return a.v; }

static int viaRef(Arg &r) { return take(r); }
static int viaConstRef(const Arg &r) { return take(r); }
static int viaPointer(const Arg *p) { return take(*p); }

struct Holder {
    Arg m;
    Holder() : m(4) {}
    int pass() { return take(m); }
};

int main() {
    Arg a(1);
    const Arg c(2);
    if (viaRef(a) != 1 || a.v != 1 || copies != 1)
        return 1;
    if (viaConstRef(c) != 2 || c.v != 2 || copies != 2)
        return 2;
    if (viaConstRef(a) != 1 || a.v != 1 || copies != 3)
        return 3;
    if (viaPointer(&c) != 2 || c.v != 2 || copies != 4)
        return 4;
    Holder h;
    if (h.pass() != 4 || h.m.v != 4 || copies != 5)
        return 5;
    if (take(a) != 1 || a.v != 1 || copies != 6 || moves != 0)
        return 6;
    if (take(Arg(3)) != 3 || moves > 1 || copies != 6)
        return 7;
    if (take(static_cast<Arg &&>(a)) != 1 || a.v != -1 || copies != 6)
        return 8;
    return 0;
}
