// Overload resolution with user-defined conversions: an exact or promoted match beats a user
// conversion, a conversion through a constructor competes with one through a conversion
// function of another class, and a derived-to-base conversion beats a user conversion.
struct Small {
    int v;
    Small(int x) : v(x) {}
};

struct Wrapper {
    int inner;
    Wrapper(int x) : inner(x) {}
    operator Small() const { return Small(inner * 2); }
};

struct Base {
    int tag;
    Base() : tag(1) {}
};
struct Derived : Base {};
struct FromDerived {
    FromDerived(const Derived &) {}
};

static int f(long) { return 1; }
static int f(Small) { return 2; }

static int g(Small s) { return s.v; }

static int h(const Base &) { return 10; }
static int h(FromDerived) { return 20; }

static int k(int) { return 100; }
static int k(Wrapper) { return 200; }

int main() {
    if (f(3) != 1)
        return 1; // int -> long is a standard conversion, better than Small(int)
    if (f(Small(3)) != 2)
        return 2;
    Wrapper w(21);
    if (g(w) != 42)
        return 3; // through Wrapper::operator Small
    if (f(w) != 2)
        return 4;
    Derived d;
    if (h(d) != 10)
        return 5;
    char c = 'a';
    if (k(c) != 100 || k(w) != 200)
        return 6;
    return 0;
}
