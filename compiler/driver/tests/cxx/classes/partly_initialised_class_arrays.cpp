// Arrays of classes that a braced list leaves partly uninitialised: missing elements and whole
// missing rows are built by the default constructor, also when it is the implicit constructor
// of a class whose members need construction; the rest of such an element is zero.
static int ctors, dtors;

struct P {
    int a, b;
    P() : a(-1), b(-2) { ++ctors; }
    P(int x, int y) : a(x), b(y) { ++ctors; }
    P(const P &o) : a(o.a), b(o.b) { ++ctors; }
    ~P() { ++dtors; }
};

struct Holder {
    P p;
    int n;
};

P g[2][2] = {{P(1, 2)}};
Holder h[3] = {{P(5, 6), 7}};

int main() {
    if (g[0][0].a != 1 || g[0][1].a != -1 || g[1][0].a != -1 || g[1][1].b != -2)
        return 1;
    if (h[0].p.a != 5 || h[0].n != 7 || h[1].p.a != -1 || h[2].p.b != -2 || h[2].n != 0)
        return 2;
    int before = ctors - dtors;
    {
        P l[2][3] = {{P(3, 4)}};
        if (l[0][0].a != 3 || l[0][2].a != -1 || l[1][0].b != -2 || l[1][2].a != -1)
            return 3;
        if (ctors - dtors != before + 6)
            return 4;
        Holder k[2] = {};
        if (k[0].p.a != -1 || k[1].p.b != -2 || k[0].n != 0 || k[1].n != 0)
            return 5;
        Holder m[2] = {{P(8, 9), 1}};
        if (m[0].p.b != 9 || m[1].p.a != -1 || m[1].n != 0)
            return 6;
    }
    if (ctors - dtors != before)
        return 7;
    return 0;
}
