// Nested classes (defined inside and outside their enclosing class, using its static members and
// types, with access to private names), and local classes inside functions, also one passed to a
// template and one with a static member function.
class Outer {
    static int secret() { return 7; }
    int value;

public:
    typedef int Number;
    Outer(int v) : value(v) {}
    class Inner {
    public:
        Number twice(const Outer &o) const { return o.value * 2 + secret() - 7; }
    };
    struct Later;
    int useLater() const;
};

struct Outer::Later {
    Number n;
    Later() : n(secret()) {}
};

int Outer::useLater() const { return Later().n + value; }

template <class F> int applyTwice(F f, int v) { return f.run(f.run(v)); }

static int local(int base) {
    struct Step {
        int by;
        int run(int v) const { return v + by; }
    };
    struct Tools {
        static int square(int v) { return v * v; }
    };
    Step s = {base};
    return applyTwice(s, 1) + Tools::square(base);
}

int main() {
    Outer o(5);
    Outer::Inner i;
    if (i.twice(o) != 10)
        return 1;
    Outer::Later l;
    if (l.n != 7 || o.useLater() != 12)
        return 2;
    Outer::Number n = 3;
    if (local(n) != 1 + 3 + 3 + 9)
        return 3;
    return 0;
}
