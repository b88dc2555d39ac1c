// Assignments of classes whose copy is not bitwise: the implicit assignment of a class with a
// member or a base that has its own operator= calls those, from a named object, a converted value,
// a call's result, through a conditional and in a chain.
int calls = 0;

struct Member {
    int v;
    Member() : v(0) {}
    Member(int x) : v(x) {}
    Member &operator=(const Member &o) {
        v = o.v + 1;
        ++calls;
        return *this;
    }
};

struct Holder {
    Member m;
    int k;
    Holder() : k(0) {}
    Holder(int x) : m(x), k(x) {}
};

struct Base {
    int b;
    Base &operator=(const Base &o) {
        b = o.b * 2;
        ++calls;
        return *this;
    }
};

struct Derived : Base {
    int d;
};

Holder make() { return Holder(9); }

int flag = 1;

int main() {
    Holder a, b, c(3);
    a = c;
    if (a.m.v != 4 || a.k != 3 || calls != 1)
        return 1;
    a = 5;
    if (a.m.v != 6 || a.k != 5 || calls != 2)
        return 2;
    a = make();
    if (a.m.v != 10 || a.k != 9 || calls != 3)
        return 3;
    (flag ? b : a) = c;
    if (b.m.v != 4 || a.m.v != 10 || calls != 4)
        return 4;
    a = b = c;
    if (a.m.v != 5 || b.m.v != 4 || calls != 6)
        return 5;
    Derived x, y;
    y.b = 3;
    y.d = 4;
    x = y;
    if (x.b != 6 || x.d != 4 || calls != 7)
        return 6;
    return 0;
}
