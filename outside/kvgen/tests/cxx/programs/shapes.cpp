// A shape hierarchy: an abstract base with a virtual destructor, shapes made with new and kept
// in an array of pointers to the base, a polymorphic copy (clone), a virtual function that calls
// other virtual functions, a scaled decorator that forwards to the shape it holds, and the
// shapes deleted through the base, each destructor counted.

int destroyed = 0;

struct Shape {
    virtual ~Shape() { ++destroyed; }
    virtual int area() const = 0;
    virtual int perimeter() const = 0;
    virtual Shape *clone() const = 0;
    virtual int sides() const { return 0; }
    // A score mixing the other virtual functions.
    virtual int score() const { return area() * 2 + perimeter() + sides(); }
};

struct Rectangle : Shape {
    int w, h;
    Rectangle(int a, int b) : w(a), h(b) {}
    int area() const { return w * h; }
    int perimeter() const { return 2 * (w + h); }
    Shape *clone() const { return new Rectangle(w, h); }
    int sides() const { return 4; }
};

struct Square : Rectangle {
    Square(int s) : Rectangle(s, s) {}
    Shape *clone() const { return new Square(w); }
    int score() const { return Rectangle::score() + 1; }
};

struct Triangle : Shape {
    int a, b, c, twiceArea;
    Triangle(int x, int y, int z, int t) : a(x), b(y), c(z), twiceArea(t) {}
    int area() const { return twiceArea / 2; }
    int perimeter() const { return a + b + c; }
    Shape *clone() const { return new Triangle(a, b, c, twiceArea); }
    int sides() const { return 3; }
};

struct Scaled : Shape {
    Shape *inner;
    int factor;
    Scaled(Shape *s, int f) : inner(s), factor(f) {}
    ~Scaled() { delete inner; }
    int area() const { return inner->area() * factor * factor; }
    int perimeter() const { return inner->perimeter() * factor; }
    Shape *clone() const { return new Scaled(inner->clone(), factor); }
    int sides() const { return inner->sides(); }
};

int totalArea(Shape *const *shapes, int n) {
    int total = 0;
    for (int i = 0; i < n; i++)
        total += shapes[i]->area();
    return total;
}

int main() {
    Shape *shapes[5];
    shapes[0] = new Rectangle(3, 4);
    shapes[1] = new Square(5);
    shapes[2] = new Triangle(3, 4, 5, 12);
    shapes[3] = new Scaled(new Square(2), 3);
    shapes[4] = shapes[3]->clone();
    if (totalArea(shapes, 5) != 12 + 25 + 6 + 36 + 36)
        return 1;
    if (shapes[0]->score() != 24 + 14 + 4 || shapes[1]->score() != 50 + 20 + 4 + 1)
        return 2;
    if (shapes[2]->score() != 12 + 12 + 3 || shapes[3]->score() != 72 + 24 + 4)
        return 3;
    int perimeters = 0;
    for (int i = 0; i < 5; i++)
        perimeters += shapes[i]->perimeter();
    if (perimeters != 14 + 20 + 12 + 24 + 24)
        return 4;
    Shape *copy = shapes[1]->clone();
    if (copy->area() != 25 || copy->score() != shapes[1]->score())
        return 5;
    delete copy;
    if (destroyed != 1)
        return 6;
    for (int i = 0; i < 5; i++)
        delete shapes[i];
    // Five shapes and the two squares the decorators held.
    if (destroyed != 1 + 5 + 2)
        return 7;
    return 0;
}
