// Conversion functions of a base class called on temporaries of a derived class: a const one and
// a non-const one, through a returned object, a functional cast and a class template's constant
// wrapper (the type-traits pattern), beside the same conversions of named objects.
template <class T, T v> struct integral_constant {
    static const T value = v;
    operator T() const { return v; }
};
template <class A, class B> struct is_same : integral_constant<bool, false> {};
template <class A> struct is_same<A, A> : integral_constant<bool, true> {};

struct Base {
    int v;
    Base() : v(4) {}
    operator int() const { return v; }
};
struct Derived : Base {
    Derived() { v = 7; }
};
struct Counter {
    int v;
    Counter() : v(5) {}
    operator int() { return v++; }
};
struct Ending : Counter {
    ~Ending() { v = 0; }
};

Derived make() { return Derived(); }
int take(int x) { return x; }

int main() {
    if (take(make()) != 7)
        return 1;
    if (make() + 1 != 8)
        return 2;
    if (Ending() + 0 != 5)
        return 3;
    const Derived d;
    if (take(d) != 7)
        return 4;
    Ending e;
    if (take(e) != 5 || e.v != 6)
        return 5;
    if (!Derived())
        return 6;
    if (!is_same<int, int>() || is_same<int, char>())
        return 7;
    return 0;
}
