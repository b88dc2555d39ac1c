// A class temporary bound to an automatic reference in a statement that makes other temporaries
// with destructors (arguments, a conditional's test, a comma list's first element) lives to the
// end of the block; the others are destroyed at the end of the statement, each once.
int live = 0;

struct T {
    int v;
    T(int x) : v(x) { ++live; }
    T(const T &o) : v(o.v) { ++live; }
    ~T() {
        --live;
        v = -1;
    }
};

T pick(const T &a, const T &b) { return T(a.v + b.v); }
T make(int x) { return T(x); }

// Overwrites the stack below its caller's frame.
int scribble(int n) {
    int a[8];
    for (int i = 0; i < 8; ++i)
        a[i] = n;
    return a[n % 8];
}

int main() {
    {
        const T &r = pick(T(1), T(2));
        if (live != 1)
            return 1;
        scribble(3);
        if (r.v != 3)
            return 2;
        const T &s = pick(make(3), T(4)).v > 0 ? make(5) : make(6);
        if (live != 2 || s.v != 5)
            return 3;
        const T &u = (T(7), make(8));
        scribble(4);
        if (live != 3 || u.v != 8 || r.v != 3)
            return 4;
    }
    if (live != 0)
        return 5;
    return 0;
}
