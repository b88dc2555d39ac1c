// Converting constructors: implicit conversions in initialisation, assignment, arguments and
// returns; a constructor with a default argument used as a conversion takes its default; an
// explicit constructor is skipped by implicit conversion and overload resolution.
struct Ratio {
    int num, den;
    Ratio(int n, int d = 1) : num(n), den(d) {}
};

struct Name {
    const char *text;
    int length;
    Name(const char *t, int extra = 100) : text(t), length(extra) {
        for (const char *p = t; *p != 0; ++p)
            ++length;
    }
};

struct Explicit {
    int v;
    explicit Explicit(int x) : v(x) {}
};

static int numerator(Ratio r) { return r.num * 10 + r.den; }
static int lengthOf(const Name &n) { return n.length; }
static Ratio half() { return 5; }

// The explicit constructor is not a candidate for the implicit conversion, so the double
// overload is chosen.
static int pick(Explicit) { return 1; }
static int pick(double) { return 2; }

int main() {
    Ratio a = 3;
    if (a.num != 3 || a.den != 1)
        return 1;
    a = 7;
    if (a.num != 7 || a.den != 1)
        return 2;
    if (numerator(4) != 41 || numerator(Ratio(4, 3)) != 43)
        return 3;
    if (half().num != 5 || half().den != 1)
        return 4;
    if (lengthOf("abc") != 103)
        return 5;
    Name n = "hello";
    if (n.length != 105)
        return 6;
    if (pick(3) != 2 || pick(Explicit(3)) != 1)
        return 7;
    Explicit e(4);
    e = Explicit(9);
    if (e.v != 9)
        return 8;
    return 0;
}
