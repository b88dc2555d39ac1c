// The curiously recurring template pattern for static polymorphism: a base template calls the
// derived class's functions through a static_cast of this, with no virtual functions, and an
// algorithm over the base works for every derived class.
template <class Derived> struct Shape {
    int area() const { return self().areaImpl(); }
    int perimeter() const { return self().perimeterImpl(); }
    const Derived &self() const { return static_cast<const Derived &>(*this); }
    int name() const { return Derived::tag; }
};

struct Square : Shape<Square> {
    int side;
    static const int tag = 's';
    explicit Square(int s) : side(s) {}
    int areaImpl() const { return side * side; }
    int perimeterImpl() const { return 4 * side; }
};
struct Rect : Shape<Rect> {
    int w, h;
    static const int tag = 'r';
    Rect(int a, int b) : w(a), h(b) {}
    int areaImpl() const { return w * h; }
    int perimeterImpl() const { return 2 * (w + h); }
};

template <class D> int describe(const Shape<D> &s) { return s.area() * 1000 + s.perimeter(); }

int main() {
    Square sq(3);
    Rect rc(2, 5);
    if (sq.area() != 9 || sq.perimeter() != 12 || sq.name() != 's')
        return 1;
    if (rc.area() != 10 || rc.perimeter() != 14 || rc.name() != 'r')
        return 2;
    if (describe(sq) != 9012 || describe(rc) != 10014)
        return 3;
    const Shape<Rect> &base = rc;
    if (&base.self() != &rc || base.self().w != 2)
        return 4;
    return 0;
}
