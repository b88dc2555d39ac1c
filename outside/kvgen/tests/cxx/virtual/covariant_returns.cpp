// Covariant virtual functions whose returned class holds the declared return class at a nonzero
// offset: a later base, a class with a table pointer of its own, two levels of overriding and
// null results, called through the base, through the derived class and through a pointer to
// member.

struct Tag {
    int tag;
    Tag() : tag(7) {}
};

struct Shape {
    int kind;
    Shape() : kind(1) {}
    virtual int area() const { return 0; }
};

struct Square : Tag, Shape {
    int side;
    Square(int s) : side(s) {}
    int area() const { return side * side; }
};

struct Cube : Square {
    int depth;
    Cube(int s) : Square(s), depth(s) {}
    int area() const { return 6 * side * side; }
};

struct Factory {
    virtual Shape *make(int s) { return 0; }
    virtual Tag *label() { return 0; }
    virtual Shape *find(int s) { return 0; }
};

Square square3(3);
Cube cube2(2);

struct SquareFactory : Factory {
    Square *make(int s) { return s == 3 ? &square3 : 0; }
    Square *label() { return &square3; }
    Square *find(int s) { return 0; }
};

struct CubeFactory : SquareFactory {
    Cube *make(int s) { return s == 2 ? &cube2 : 0; }
};

// A class with its own table pointer first and a plain base after it.
struct Plain {
    int value;
    Plain() : value(11) {}
};

struct Holder {
    virtual Plain *get() { return 0; }
};

struct Boxed : Plain {
    virtual int weight() { return 5; }
};

Boxed boxed;

struct BoxHolder : Holder {
    Boxed *get() { return &boxed; }
};

int main() {
    SquareFactory sf;
    CubeFactory cf;
    Factory *f = &sf;
    Shape *s = f->make(3);
    if (s == 0 || s != static_cast<Shape *>(&square3))
        return 1;
    if (s->area() != 9 || s->kind != 1)
        return 2;
    if (f->make(4) != 0)
        return 3;
    Tag *t = f->label();
    if (t == 0 || t->tag != 7)
        return 4;
    if (f->find(1) != 0)
        return 5;
    Factory *g = &cf;
    Shape *c = g->make(2);
    if (c == 0 || c != static_cast<Shape *>(&cube2) || c->area() != 24)
        return 6;
    if (g->make(3) != 0)
        return 7;
    SquareFactory *m = &cf;
    Square *q = m->make(2);
    if (q != &cube2 || q->area() != 24)
        return 8;
    if (m->make(5) != 0)
        return 9;
    if (cf.make(2) != &cube2 || sf.make(3) != &square3)
        return 10;
    Holder *h = new BoxHolder;
    Plain *p = h->get();
    if (p == 0 || p->value != 11 || p != static_cast<Plain *>(&boxed))
        return 11;
    delete h;
    Shape *(Factory::*maker)(int) = &Factory::make;
    if ((g->*maker)(2) != static_cast<Shape *>(&cube2) || (f->*maker)(2) != 0)
        return 12;
    return 0;
}
