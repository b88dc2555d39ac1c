// Covariant overrides of a function of a virtual base: the derived class's slot in the virtual
// base's part of the table converts the result, for the class itself, for a class that only
// inherits the override, for a second covariant level below it and for a second level that
// returns its parent's type; null results stay null.

struct Tag {
    int tag;
    Tag() : tag(7) {}
};
struct Shape {
    int kind;
    Shape() : kind(1) {}
};
struct Square : Tag, Shape {
    int side;
    Square(int s) : side(s) {}
};
struct Cube : Tag, Square {
    Cube() : Square(2) {}
};
Square sq(4);
Cube cu;
struct Factory {
    int z;
    virtual Shape *make(int s) { return 0; }
};
struct SF : virtual Factory {
    Square *make(int s) { return s ? &sq : 0; }
};
struct TF : SF {};
struct SameF : SF {
    Square *make(int s) { return s ? &cu : 0; }
};
struct CF : SF {
    Cube *make(int s) { return s ? &cu : 0; }
};
int main() {
    SF m;
    Factory *f = &m;
    if (f->make(1) != static_cast<Shape *>(&sq) || f->make(0) != 0)
        return 1;
    TF t;
    f = &t;
    if (f->make(1) != static_cast<Shape *>(&sq) || f->make(0) != 0)
        return 2;
    if (t.make(1) != &sq)
        return 3;
    CF c;
    f = &c;
    if (f->make(1) != static_cast<Shape *>(&cu) || f->make(0) != 0)
        return 4;
    SF *s = &c;
    if (s->make(1) != static_cast<Square *>(&cu) || s->make(0) != 0)
        return 5;
    if (c.make(1) != &cu)
        return 6;
    SameF same;
    f = &same;
    if (f->make(1) != static_cast<Shape *>(&cu) || f->make(0) != 0)
        return 7;
    return 0;
}
