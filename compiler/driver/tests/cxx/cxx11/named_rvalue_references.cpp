// A named rvalue reference is an lvalue: overloads on & and && pick the lvalue one, and a class
// object initialised from it is copied, not moved.
static int copies, moves, dtors;

struct Arg {
    int v;
    Arg(int x) : v(x) {}
    Arg(const Arg &o) : v(o.v) { ++copies; }
    Arg(Arg &&o) : v(o.v) {
        o.v = -1;
        ++moves;
    }
    ~Arg() { ++dtors; }
};

static int which(int &) { return 1; }
static int which(int &&) { return 2; }
static int which(Arg &) { return 3; }
static int which(Arg &&) { return 4; }

static Arg &&pass(Arg &&a) { return static_cast<Arg &&>(a); }

int main() {
    int &&rr = 5;
    if (which(rr) != 1 || which(static_cast<int &&>(rr)) != 2 || which(5) != 2)
        return 1;
    Arg &&ra = Arg(7);
    if (which(ra) != 3 || which(static_cast<Arg &&>(ra)) != 4 || which(pass(Arg(1))) != 4)
        return 2;
    {
        Arg b(ra);
        if (copies != 1 || moves != 0 || b.v != 7 || ra.v != 7)
            return 3;
        Arg c = ra;
        if (copies != 2 || moves != 0 || c.v != 7)
            return 4;
        Arg d(static_cast<Arg &&>(ra));
        if (copies != 2 || moves != 1 || d.v != 7 || ra.v != -1)
            return 5;
    }
    if (dtors != 4)
        return 6;
    rr = 9;
    int &l = rr;
    if (l != 9)
        return 7;
    return 0;
}
