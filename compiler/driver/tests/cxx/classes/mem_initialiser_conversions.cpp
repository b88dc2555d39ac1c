// Scalar members initialised from a class object in a mem-initialiser, with parentheses and
// with braces: the class's conversion function makes the value, for integer, floating and
// pointer members, also when the member's type differs from the function's result.
struct Ratio {
    int num;
    Ratio(int n) : num(n) {}
    operator int() const { return num * 3; }
};

struct Cell {
    int v;
};
static Cell cells[4] = {{10}, {20}, {30}, {40}};

struct Index {
    int i;
    Index(int k) : i(k) {}
    operator Cell *() const { return &cells[i]; }
};

struct Real {
    double d;
    Real(double x) : d(x) {}
    operator double() const { return d * 2.0; }
};

struct Stepper {
    int step_;
    unsigned ustep_;
    long long wide_;
    double real_;
    double fromInt_;
    Cell *cell_;
    long braced_;
    Stepper(const Ratio &r, const Index &k, const Real &x)
        : step_(r), ustep_(r), wide_(r), real_(x), fromInt_(r), cell_(k), braced_{r} {}
};

int main() {
    Ratio r(7);
    Index k(2);
    Real x(1.25);
    Stepper s(r, k, x);
    if (s.step_ != 21)
        return 1;
    if (s.ustep_ != 21u)
        return 2;
    if (s.wide_ != 21)
        return 3;
    if (s.real_ != 2.5)
        return 4;
    if (s.fromInt_ != 21.0)
        return 5;
    if (s.cell_ != &cells[2] || s.cell_->v != 30)
        return 6;
    if (s.braced_ != 21)
        return 7;
    return 0;
}
