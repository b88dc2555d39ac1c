// Returning a by-value parameter by name moves it into the result; a parameter or local that is
// a reference is copied, since the object it names lives on.
static int copies, moves, dtors;

struct H {
    int v;
    H(int x) : v(x) {}
    H(const H &o) : v(o.v) { ++copies; }
    H(H &&o) : v(o.v) {
        o.v = -1;
        ++moves;
    }
    ~H() { ++dtors; }
};

static H pass(H h) { return h; }
static H bump(H h) {
    h.v += 1;
    return h;
}
static H pick(bool first, H a, H b) {
    if (first)
        return a;
    return b;
}
static H throughRef(H &r) { return r; }
static H throughLocalRef(H h) {
    H &r = h;
    return r;
}

int main() {
    H x(5);
    if (pass(x).v != 5 || copies != 1 || moves != 1 || x.v != 5)
        return 1;
    if (bump(x).v != 6 || copies != 2 || moves != 2 || x.v != 5)
        return 2;
    if (pick(false, x, x).v != 5 || copies != 4 || moves != 3)
        return 3;
    if (throughRef(x).v != 5 || x.v != 5 || copies != 5 || moves != 3)
        return 4;
    if (throughLocalRef(x).v != 5 || copies != 7 || moves != 3)
        return 5;
    if (dtors != 10)
        return 6;
    return 0;
}
