// typeid and dynamic_cast beside exceptions: the dynamic type of an object caught by reference
// to its base, dynamic_cast in a handler to the derived classes, and typeid of an object and of
// a type outside handlers. The program has no library header: it declares the two classes
// typeid needs, and compares type information by address.
namespace std {
class type_info {
    const void *info_;
};
class bad_typeid {};
} // namespace std

struct Shape {
    virtual ~Shape() {}
    virtual int sides() const { return 0; }
};
struct Square : Shape {
    int side;
    Square(int s) : side(s) {}
    int sides() const { return 4; }
};
struct Circle : Shape {
    int radius;
    Circle(int r) : radius(r) {}
};

static void fail(int which) {
    if (which == 0)
        throw Square(3);
    throw Circle(5);
}

int main() {
    int total = 0;
    for (int i = 0; i < 2; ++i) {
        try {
            fail(i);
        } catch (const Shape &s) {
            if (&typeid(s) == &typeid(Square))
                total += 10;
            if (&typeid(s) == &typeid(Circle))
                total += 20;
            if (const Square *q = dynamic_cast<const Square *>(&s))
                total += q->side;
            else if (const Circle *c = dynamic_cast<const Circle *>(&s))
                total += c->radius * 100;
            total += s.sides();
        }
    }
    if (total != 10 + 3 + 4 + 20 + 500)
        return 1;
    Square sq(2);
    Shape *p = &sq;
    if (&typeid(*p) != &typeid(Square) || &typeid(Shape) == &typeid(Square))
        return 2;
    if (dynamic_cast<Circle *>(p) != 0)
        return 3;
    return 0;
}
