// Member functions called through . on objects of every form: a temporary, a call's result by
// value and by reference, a conditional, an assignment, a comma list, the object a pointer points
// to, a reference and a reference member, a const reference; and a static member through an
// object.
struct S {
    int v;
    S() : v(1) {}
    S(int x) : v(x) {}
    int get() const { return v; }
    S &self() { return *this; }
    static int seven() { return 7; }
};
struct Holder {
    S &r;
    S *p;
    Holder(S &s) : r(s), p(&s) {}
    int sum() { return r.get() + (*p).get() + p->get(); }
};
S make(int x) {
    S s(x);
    return s;
}
S global;
S &named() { return global; }

int main() {
    S a(2), b(3);
    int t = 0, c = 1;
    if (S().get() != 1 || S(4).get() != 4 || make(5).get() != 5)
        return 1;
    if ((c ? a : b).get() != 2 || (c ? make(6) : b).get() != 6)
        return 2;
    if ((a = b).get() != 3 || (t, b).get() != 3 || (t++, a).self().get() != 3 || t != 1)
        return 3;
    S *p = &a;
    Holder h(b);
    if ((*p).get() != 3 || h.sum() != 9)
        return 4;
    global.v = 6;
    if (named().get() != 6 || named().self().get() != 6)
        return 5;
    const S &cr = b;
    if (cr.get() != 3 || a.seven() != 7)
        return 6;
    return 0;
}
