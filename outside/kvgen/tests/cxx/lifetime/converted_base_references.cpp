// A reference to a base class bound to the derived object that a conversion function returns
// keeps that object alive with the reference, automatic or static.
int live = 0;

struct B {
    int v;
    B(int x) : v(x) { ++live; }
    B(const B &o) : v(o.v) { ++live; }
    ~B() {
        --live;
        v = -1;
    }
};
struct D : B {
    int w;
    D(int x) : B(x), w(x * 2) {}
};
struct Second {
    int u;
};
struct Both : Second, D {
    Both(int x) : D(x) { u = x * 3; }
};
struct ToDerived {
    int k;
    operator D() const { return D(k); }
};
struct ToBoth {
    int k;
    operator Both() const { return Both(k); }
};

ToDerived toDerived = {5};
ToBoth toBoth = {6};
const B &fromDerived = toDerived;
const Second &fromSecondBase = toBoth;
const B &fromLaterBase = toBoth;

// Overwrites the stack below its caller's frame.
int scribble(int n) {
    int a[8];
    for (int i = 0; i < 8; ++i)
        a[i] = n;
    return a[n % 8];
}

int main() {
    if (fromDerived.v != 5 || fromSecondBase.u != 18 || fromLaterBase.v != 6 || live != 3)
        return 1;
    {
        const B &b = toDerived;
        const Second &s = toBoth;
        const B &t = toBoth;
        scribble(3);
        if (b.v != 5 || s.u != 18 || t.v != 6 || live != 6)
            return 2;
    }
    if (live != 3)
        return 3;
    return 0;
}
