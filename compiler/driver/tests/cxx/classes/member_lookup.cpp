// Member lookup across bases: a derived name hides every base overload of that name, a using-
// declaration brings them back, qualified names reach hidden members, and a member reached through
// two paths is named through the path wanted.
struct A {
    int f(int) { return 1; }
    int f(double) { return 2; }
    int g() { return 10; }
    int x;
    A() : x(100) {}
};
struct B : A {
    int f(const char *) { return 3; }
    int x;
    B() : x(200) {}
};
struct C : A {
    using A::f;
    int f(const char *) { return 4; }
};
struct D : B, C {
    int viaB() { return B::x + static_cast<A &>(static_cast<B &>(*this)).x; }
    int viaC() { return C::x; }
};
struct E : B {
    int g() { return A::g() + 5; }
};

int main() {
    B b;
    if (b.f("s") != 3 || b.A::f(1) != 1 || b.A::f(1.5) != 2)
        return 1;
    C c;
    if (c.f(1) != 1 || c.f(2.0) != 2 || c.f("s") != 4)
        return 2;
    if (b.x != 200 || b.A::x != 100)
        return 3;
    D d;
    if (d.viaB() != 300 || d.viaC() != 100)
        return 4;
    static_cast<C &>(d).x = 7;
    if (d.viaC() != 7 || d.viaB() != 300)
        return 5;
    E e;
    if (e.g() != 15 || e.A::g() != 10)
        return 6;
    return 0;
}
