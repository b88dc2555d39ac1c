// Constructors of classes with a virtual base: a user's constructor that names the virtual base
// in its initialisers, with and without arguments, a user's copy constructor that copies it or
// leaves it to its default constructor, the implicit copy constructor of a class that reaches
// the virtual base along two paths, and virtual calls on every copy.

int made = 0;

struct V {
    int a;
    V() : a(1) { ++made; }
    V(int k) : a(k) { ++made; }
    V(const V &o) : a(o.a + 10) { ++made; }
    virtual int f() const { return a; }
};

struct A : virtual V {
    int b;
    A() : V(), b(2) {}
    A(int k) : V(k), b(k) {}
    A(const A &o) : V(o), b(o.b) {}
    int f() const { return a + b; }
};

struct B : virtual V {
    int c;
    B() : c(3) {}
    B(const B &o) : c(o.c) {}
};

struct C : A, B {
    C() {}
};

int main() {
    A x;
    x.a = 5;
    A y = x;
    V *pv = &y;
    if (y.a != 15 || pv->f() != 17)
        return 1;
    A z(7);
    pv = &z;
    if (pv->f() != 14)
        return 2;
    B p;
    p.a = 7;
    B q = p;
    if (q.a != 1 || q.c != 3)
        return 3;
    C c1;
    c1.a = 4;
    C c2 = c1;
    V *pc = &c2;
    if (c2.a != 14 || pc->f() != 16)
        return 4;
    if (made != 7)
        return 5;
    return 0;
}
