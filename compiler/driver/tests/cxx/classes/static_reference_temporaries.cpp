// A static local reference bound to a temporary binds once, on the first pass
// through its declaration: the temporary (an int, a long, a double converted
// from an int, a class object a function returns) keeps the value of that pass,
// and the class temporary lives on after the function returns.
static int built, destroyed;

struct Tally {
    int count;
    Tally(int c) : count(c) { ++built; }
    Tally(const Tally &o) : count(o.count) { ++built; }
    ~Tally() { ++destroyed; }
};

static Tally makeTally(int c) { return Tally(c); }

static int scaled(int x) {
    static const int &first = 3 * x;
    return first;
}

static long wide(long x) {
    static const long &first = x * 1000 + 7;
    return first;
}

static double converted(int x) {
    static const double &first = x;
    return first / 2;
}

static const Tally &tally(int c) {
    static const Tally &first = makeTally(c);
    return first;
}

int main() {
    if (scaled(2) != 6 || scaled(5) != 6)
        return 1;
    if (wide(40000) != 40000007L || wide(1) != 40000007L)
        return 2;
    if (converted(3) != 1.5 || converted(8) != 1.5)
        return 3;
    const Tally &t = tally(11);
    if (t.count != 11 || tally(12).count != 11 || &tally(13) != &t)
        return 4;
    // Whatever copies were made on the way, exactly one object is still alive.
    if (built - destroyed != 1)
        return 5;
    return 0;
}
