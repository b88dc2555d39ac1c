// A conditional whose branches are a class rvalue and an lvalue yields a temporary: the lvalue
// branch is copied into it (by the copy constructor when there is one, of the base part when the
// branch is of a derived class), and a reference bound to the conditional, automatic or static,
// keeps that temporary alive and never aliases the lvalue.
int live = 0;

struct T {
    int v;
    T(int x) : v(x) { ++live; }
    T(const T &o) : v(o.v + 100) { ++live; }
    ~T() {
        --live;
        v = -1;
    }
};
struct D : T {
    D(int x) : T(x) {}
};
struct Plain {
    int v;
};
struct Built {
    int v;
    Built(int x) : v(x) {}
};
struct Destroyed {
    int v;
    ~Destroyed() { v = -1; }
};

T gt(7);
D gd(8);
Plain gp = {5};
Built gb(6);
Destroyed gx = {4};
int flag = 0;

Plain plain(int x) {
    Plain p = {x};
    return p;
}
T make(int x) { return T(x); }

const T &fromLvalue = flag ? T(1) : gt;
const T &fromCall = flag ? gt : make(2);
const T &fromRvalue = !flag ? T(3) : gt;
const T &basePart = flag ? T(3) : gd;
const T &derivedRvalue = flag ? gt : D(9);
const Plain &plainCopy = flag ? plain(1) : gp;
const Built &builtCopy = flag ? Built(1) : gb;
const Destroyed &destroyedCopy = flag ? Destroyed() : gx;
const Destroyed &valueInitialised = Destroyed();

int byValue(T t) { return t.v; }

int main() {
    if (live != 7)
        return 1;
    gt.v = 70;
    gd.v = 80;
    gp.v = 50;
    gb.v = 60;
    gx.v = 40;
    if (fromLvalue.v != 107 || fromRvalue.v != 3 || basePart.v != 108 || derivedRvalue.v != 109)
        return 2;
    if (fromCall.v != 2 && fromCall.v != 102 && fromCall.v != 202)
        return 3;
    if (plainCopy.v != 5 || builtCopy.v != 6 || destroyedCopy.v != 4 || valueInitialised.v != 0)
        return 4;
    if (&plainCopy == &gp || &builtCopy == &gb || &destroyedCopy == &gx)
        return 5;
    {
        const T &r = flag ? T(1) : gt;
        const T &s = flag ? gd : D(2);
        if (r.v != 170 || (s.v != 2 && s.v != 102) || live != 9)
            return 6;
    }
    if (live != 7)
        return 7;
    int values = (flag ? T(1) : gt).v + (!flag ? T(2) : gt).v * 1000;
    if (values != 2170 || live != 7)
        return 8;
    int passed = byValue(flag ? T(1) : gt);
    if (passed < 170 || live != 7)
        return 9;
    {
        const Plain &q = flag ? plain(1) : gp;
        gp.v = 9;
        if (q.v != 50)
            return 10;
    }
    return 0;
}
