// Name hiding and overloading across scopes: a derived member hides every base overload of its
// name, a using-declaration brings them back beside the derived ones (a derived one with the
// same parameters wins), a qualified call reaches the hidden one, and argument-dependent lookup
// finds a function of the argument's namespace beside the visible ones.
struct Base {
    int f(int) { return 1; }
    int f(double) { return 2; }
    int g(char) { return 3; }
    int h() { return 4; }
};

struct Hides : Base {
    int f(long) { return 10; }
};

struct Brings : Base {
    using Base::f;
    using Base::g;
    int f(double) { return 20; }
    int g(int) { return 21; }
};

namespace geometry {
struct Point {
    int x, y;
};
int norm(Point p) { return p.x + p.y; }
int scale(Point p, int k) { return (p.x + p.y) * k; }
} // namespace geometry

static int norm(int v) { return v < 0 ? -v : v; }

namespace outer {
static int which(int) { return 1; }
namespace inner {
static int which(double) { return 2; }
static int call() { return which(1); }
} // namespace inner
} // namespace outer

int main() {
    Hides h;
    if (h.f(1) != 10 || h.f(2.5) != 10 || h.Base::f(1) != 1 || h.h() != 4)
        return 1;
    Brings b;
    if (b.f(1) != 1 || b.f(2.5) != 20 || b.g('c') != 3 || b.g(7) != 21)
        return 2;
    Base &asBase = b;
    if (asBase.f(2.5) != 2)
        return 3;
    geometry::Point p = {2, 3};
    if (norm(p) != 5 || norm(-4) != 4 || scale(p, 2) != 10)
        return 4;
    // The inner namespace's which hides the outer one, so 1 converts to double.
    if (outer::inner::call() != 2)
        return 5;
    return 0;
}
