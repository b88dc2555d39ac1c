// A class temporary bound to a reference that the condition of an if, a while, a for or a switch
// declares lives while the statement runs and is destroyed once it ends (each round of a loop),
// whether a constructor, a call or a conversion function built it.
int live = 0;

struct C {
    int v;
    C(int x) : v(x) { ++live; }
    C(const C &o) : v(o.v) { ++live; }
    ~C() {
        --live;
        v = -1;
    }
    operator int() const { return v; }
};

struct Source {
    operator C() const { return C(6); }
} source;

C make(int x) { return C(x); }

int main() {
    if (const C &r = C(8)) {
        if (r.v != 8 || live != 1)
            return 1;
    }
    if (const C &r = source) {
        if (r.v != 6 || live != 1)
            return 2;
    }
    if (live != 0)
        return 3;
    int n = 3, total = 0;
    while (const C &r = make(n--)) {
        if (live != 1)
            return 4;
        total += r.v;
    }
    if (live != 0 || total != 6)
        return 5;
    for (int i = 0; const C &r = C(2 - i); ++i)
        if (live != 1 || r.v != 2 - i)
            return 6;
    switch (const C &r = make(5)) {
    case 5:
        if (live != 1 || r.v != 5)
            return 7;
        break;
    default:
        return 8;
    }
    if (live != 0)
        return 9;
    return 0;
}
