// A temporary bound to a reference to const lives as long as the reference: a function's result,
// a constructed object, a converted value and a member function's result, in a function, in a
// loop, at file scope and in a local static.
int live = 0;

struct C {
    int v;
    C(int x) : v(x) { ++live; }
    C(const C &o) : v(o.v) { ++live; }
    ~C() {
        --live;
        v = -1;
    }
    C twice() const { return C(v * 2); }
};

C make() { return C(7); }

const C &global = make();

int bound() {
    const C &byCall = make();
    const C &byConstructor = C(3);
    const C &byConversion = 9;
    if (live != 4)
        return 1;
    return byCall.v + byConstructor.v + byConversion.v - 19;
}

int inLoop() {
    int t = 0;
    for (int i = 0; i < 3; ++i) {
        const C &r = C(i);
        t += r.v + live * 10;
    }
    return t - 63;
}

int main() {
    if (live != 1 || global.v != 7)
        return 1;
    if (bound() != 0 || live != 1)
        return 2;
    if (inLoop() != 0 || live != 1)
        return 3;
    C c(2);
    {
        const C &r = c.twice();
        static const C &s = make();
        if (live != 4 || r.v != 4 || s.v != 7)
            return 4;
    }
    if (live != 3)
        return 5;
    return 0;
}
