// Exceptions out of user-defined conversions: a converting constructor that throws while an
// object is copy-initialised or an argument converted, a conversion function that throws in
// the middle of a call's arguments, and an overloaded operator that throws while temporaries
// of the full-expression live; whatever was already built is destroyed exactly once.
static int live;

struct Limit {
    int code;
    explicit Limit(int c) : code(c) {}
};

struct Checked {
    int v;
    Checked(int x) : v(x) {
        if (x < 0)
            throw Limit(x);
        ++live;
    }
    Checked(const Checked &o) : v(o.v) { ++live; }
    ~Checked() { --live; }
    Checked operator+(const Checked &o) const {
        if (v + o.v > 100)
            throw Limit(v + o.v);
        return Checked(v + o.v);
    }
};

struct Source {
    int raw;
    explicit Source(int r) : raw(r) {}
    operator Checked() const {
        if (raw == 0)
            throw Limit(0);
        return Checked(raw);
    }
};

static int sum(Checked a, Checked b) { return a.v + b.v; }

static int initialise(int x) {
    try {
        Checked c = x;
        return c.v;
    } catch (const Limit &l) {
        return l.code * 10;
    }
}

int main() {
    if (initialise(4) != 4 || initialise(-3) != -30 || live != 0)
        return 1;
    try {
        sum(5, -2);
        return 2;
    } catch (Limit &l) {
        if (l.code != -2 || live != 0)
            return 3;
    }
    Source good(6), bad(0);
    try {
        sum(good, bad);
        return 4;
    } catch (Limit &l) {
        if (l.code != 0 || live != 0)
            return 5;
    }
    const int total = sum(good, 1);
    if (total != 7 || live != 0)
        return 6;
    Checked a(60), b(50);
    try {
        Checked c = a + Checked(1) + b;
        return 7;
    } catch (Limit &l) {
        if (l.code != 111 || live != 2)
            return 8;
    }
    return live == 2 ? 0 : 9;
}
