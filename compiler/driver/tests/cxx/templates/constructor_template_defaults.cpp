// Constructor templates and member function templates whose parameters have default arguments,
// read only after the class: the template's default argument chooses the type of a call
// without arguments, the function's default arguments fill what the call leaves out.
struct One {
    int v;
    template <class T = int> One(T a = 4) { v = static_cast<int>(a) + static_cast<int>(sizeof(T)); }
};

struct Two {
    long sum;
    template <class T = long> Two(T a = 10, T b = 20) : sum(a * 100 + b) {}
};

// Declared only: nothing calls it.
struct Unused {
    template <class T = int> Unused(T = 1) {}
};

struct Member {
    template <class T = int> int twice(T a = 4) { return static_cast<int>(a) * 2; }
    template <class T = short> static int size(T = 0) { return static_cast<int>(sizeof(T)); }
};

template <class U> struct Holder {
    U v;
    template <class T = U> Holder(T a = 5) : v(static_cast<U>(a) + 1) {}
    template <class T = U> U plus(T a = 7) { return v + static_cast<U>(a); }
};

struct Outer {
    struct Inner {
        int v;
        template <class T = int> Inner(T a = 9) : v(a) {}
    } inner;
};

int main() {
    One p;
    if (p.v != 4 + static_cast<int>(sizeof(int)))
        return 1;
    One q(2);
    if (q.v != 2 + static_cast<int>(sizeof(int)))
        return 2;
    One c('a');
    if (c.v != 'a' + 1)
        return 3;
    Two t, u(3), w(3, 4);
    if (t.sum != 1020 || u.sum != 320 || w.sum != 304)
        return 4;
    Member m;
    if (m.twice() != 8 || m.twice(3) != 6 || Member::size() != static_cast<int>(sizeof(short)))
        return 5;
    Holder<int> h, k(2);
    if (h.v != 6 || k.v != 3 || h.plus() != 13 || k.plus(1) != 4)
        return 6;
    Holder<long> l;
    if (l.v != 6)
        return 7;
    Outer o;
    if (o.inner.v != 9)
        return 8;
    One *many = new One[2];
    const int first = many[1].v;
    delete[] many;
    if (first != 4 + static_cast<int>(sizeof(int)))
        return 9;
    return 0;
}
