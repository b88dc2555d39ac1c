// Pointers to member functions: plain and const members, a virtual one that calls the final
// overrider, one through a second base (whose object must be adjusted), a table of them, and a
// member function pointer passed to a template.
struct Shape {
    int scale;
    Shape() : scale(2) {}
    virtual int area() const { return 0; }
    int doubled(int v) { return v * scale; }
    int constant() const { return 100; }
    virtual ~Shape() {}
};
struct Square : Shape {
    int side;
    Square(int s) : side(s) {}
    int area() const { return side * side; }
};

struct Pad {
    int pad[2];
};
struct Labelled {
    int label;
    Labelled() : label(40) {}
    int get() const { return label; }
};
struct Both : Pad, Labelled {};

template <class C, class F> int call(const C &object, F member) { return (object.*member)(); }

int main() {
    int (Shape::*twice)(int) = &Shape::doubled;
    Square sq(5);
    Shape *sp = &sq;
    if ((sq.*twice)(3) != 6 || (sp->*twice)(4) != 8)
        return 1;
    int (Shape::*area)() const = &Shape::area;
    Shape plain;
    if ((plain.*area)() != 0 || (sp->*area)() != 25)
        return 2;
    int (Shape::*table[])() const = {&Shape::area, &Shape::constant};
    int sum = 0;
    for (int i = 0; i < 2; ++i)
        sum += (sq.*table[i])();
    if (sum != 125)
        return 3;
    int (Both::*label)() const = &Labelled::get;
    Both b;
    if ((b.*label)() != 40)
        return 4;
    if (call(sq, &Shape::constant) != 100 || call(sq, &Shape::area) != 25)
        return 5;
    if (area == table[1] || area != table[0])
        return 6;
    return 0;
}
