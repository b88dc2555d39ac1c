// A const reference bound to a value of another type through a user-defined conversion. A
// converting constructor gets its argument converted to its parameter's type first, as a call
// does (long to int, int to double, a derived pointer to its second base, a value to a reference
// parameter); a conversion function's scalar result lives in a temporary of the referenced
// type, locally, in a static local and at namespace scope.
struct A {
    int a;
};
struct B {
    int b;
    operator int() const { return b * 10; }
};
struct D : A, B {
    int d;
};
struct Narrow {
    int v;
    Narrow(int c) : v(c) {}
};
struct Real {
    double v;
    Real(double c) : v(c) {}
};
struct FromBase {
    int v;
    FromBase(const B *p) : v(p->b) {}
};
struct ByRef {
    int v;
    ByRef(const int &c) : v(c) {}
};
struct Wide {
    long v;
    Wide(long c) : v(c) {}
};
struct Two {
    int v, w;
    Two(int c, int d = 4) : v(c), w(d) {}
};
static int alive;
struct Counted {
    int v;
    Counted(short c) : v(c) { ++alive; }
    ~Counted() { --alive; }
};
template <class T> struct Box {
    T v;
    Box(T c) : v(c) {}
};
struct C {
    double c;
    operator double() const { return c; }
};

static long wide(long x) { return x * 1000 + 7; }

B global = {3};
const int &globalInt = global;
const long &globalLong = global;

static int firstValue(const B &b) {
    static const long &first = b;
    return int(first);
}

int main() {
    const Narrow &n = wide(11);
    if (n.v != 11007)
        return 1;
    const Real &r = 3;
    if (r.v != 3.0)
        return 2;
    D d;
    d.a = 1;
    d.b = 7;
    d.d = 3;
    const FromBase &f = &d;
    if (f.v != 7)
        return 3;
    const ByRef &b = wide(5);
    if (b.v != 5007)
        return 4;
    const Wide &w = 'x';
    if (w.v != 'x')
        return 5;
    const Narrow &t = 2.75;
    if (t.v != 2)
        return 6;
    const Two &two = wide(1);
    if (two.v != 1007 || two.w != 4)
        return 7;
    {
        const Counted &c = 70001;
        if (c.v != short(70001) || alive != 1)
            return 8;
    }
    if (alive != 0)
        return 9;
    const Box<long> &box = 2.5;
    if (box.v != 2)
        return 10;
    const int &i = d;
    const long &l = d;
    if (i != 70 || l != 70)
        return 11;
    if (globalInt != 30 || globalLong != 30)
        return 12;
    B five = {5};
    if (firstValue(five) != 50 || firstValue(d) != 50)
        return 13;
    C c = {2.5};
    const double &real = c;
    const int &truncated = c;
    if (real != 2.5 || truncated != 2)
        return 14;
    return 0;
}
