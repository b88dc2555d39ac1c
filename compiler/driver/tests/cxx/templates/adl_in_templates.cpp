// Argument-dependent lookup from inside templates: an unqualified call with a dependent
// argument finds, at the instance, a function of the argument's namespace declared after the
// template, a friend defined in the class and found only through its argument, and an
// operator of the argument's namespace; a qualified call finds only what the template saw.
namespace shapes {
struct Square {
    int side;
    friend int area(const Square &s) { return s.side * s.side; }
};
struct Circle {
    int r;
};
} // namespace shapes

template <class T> int measure(const T &t) { return area(t) + perimeter(t); }
template <class T> int both(const T &a, const T &b) { return (a + b).side; }
template <class T> T grow(T t) {
    t.side += 1;
    return t;
}

namespace shapes {
int perimeter(const Square &s) { return 4 * s.side; }
int area(const Circle &c) { return 3 * c.r * c.r; }
int perimeter(const Circle &c) { return 6 * c.r; }
Square operator+(const Square &a, const Square &b) {
    Square s = {a.side + b.side};
    return s;
}
} // namespace shapes

namespace tools {
template <class T> int twiceArea(const T &t) { return 2 * area(t); }
} // namespace tools

int main() {
    shapes::Square sq = {3};
    shapes::Circle ci = {2};
    if (measure(sq) != 9 + 12 || measure(ci) != 12 + 12)
        return 1;
    if (both(sq, grow(sq)) != 7)
        return 2;
    if (tools::twiceArea(sq) != 18 || tools::twiceArea(ci) != 24)
        return 3;
    return 0;
}
