// The address of an overloaded function chosen by its target: an initialised or assigned
// function pointer, a parameter of a call, a cast, a return value, a member function pointer,
// and a function template whose specialisation the target type deduces.
static int twice(int v) { return 2 * v; }
static int twice(int a, int b) { return 2 * (a + b); }
static double twice(double v) { return 2 * v; }

template <class T> T triple(T v) { return 3 * v; }

typedef int (*Unary)(int);
typedef int (*Binary)(int, int);
typedef double (*Real)(double);

static int apply(Unary f, int v) { return f(v); }
static int apply2(Binary f) { return f(1, 2); }
static Real pickReal() { return twice; }

struct Shape {
    int side;
    int area() const { return side * side; }
    int area(int times) const { return times * side * side; }
};
typedef int (Shape::*Measure)() const;
typedef int (Shape::*Scaled)(int) const;

int main() {
    Unary u = twice;
    Binary b = &twice;
    if (u(4) != 8 || b(1, 1) != 4)
        return 1;
    Real r = 0;
    r = twice;
    if (r(1.5) != 3.0 || pickReal()(0.25) != 0.5)
        return 2;
    if (apply(twice, 5) != 10 || apply2(twice) != 6)
        return 3;
    if (static_cast<Unary>(twice)(7) != 14 || (static_cast<Real>(&twice))(2.0) != 4.0)
        return 4;
    Unary t = triple;
    Real tr = &triple<double>;
    if (t(3) != 9 || tr(0.5) != 1.5 || apply(triple, 2) != 6)
        return 5;
    Measure m = &Shape::area;
    Scaled s = &Shape::area;
    Shape sq = {3};
    if ((sq.*m)() != 9 || (sq.*s)(2) != 18)
        return 6;
    return 0;
}
