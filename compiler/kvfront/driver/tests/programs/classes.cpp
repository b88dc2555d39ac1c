/* Member functions, constructors with base and member initialisers, and virtual calls. */
struct Counter {
    int n;
    void add(int k) { n += k; }
    int get() const { return n; }
};

struct Part {
    int id;
    Part(int v) { id = v; }
};

struct Shape {
    int w, h;
    Shape();
    virtual int area() const;
    // The call to area is virtual, so a Square gets twice its own area, 34, not twice w * h.
    int twice() const { return area() * 2; }
};

struct Square : Shape {
    Part part;
    int extra;
    // Part has no default constructor, so it must be initialised here. The Shape base is built
    // before it.
    Square() : part(7), extra(1) {}
    int area() const;
};

Shape::Shape() : w(2), h(3) {}
int Shape::area() const { return w * h; }
// With the constructor's values this is 1 * 10 + 7 = 17.
int Square::area() const { return extra * 10 + part.id; }

int total(Shape *shapes[], int count) {
    int sum;
    int i;
    Shape *shape;
    sum = 0;
    for (i = 0; i < count; ++i) {
        shape = shapes[i];
        sum += shape->area() + shape->twice();
    }
    return sum;
}

// Adds 0 up to times - 1 to whatever n already holds; four rounds add 6. The caller must set n
// first.
int count(Counter *c, int times) {
    int i;
    for (i = 0; i < times; ++i)
        c->add(i);
    return c->get();
}

struct Pair {
    int *first;
    int second;
    Pair(int *p, int s) : first(p), second(s) {}
    Pair(int s);
};

Pair::Pair(int s) : first(0), second(s) {}

struct Span : Pair {
    int length;
    // The base is built first, so second starts at n before the elements are added: for {1, 2} it
    // ends as 2 + 3 = 5.
    Span(int *p, int n) : Pair(p, n), length(n) {
        for (int i = 0; i < n; i++)
            second += p[i];
    }
};

struct Flags {
    unsigned ready : 1;
    unsigned level : 3;
    int count;
    Flags(int n) : level(2), count(n) { ready = 1; }
    Flags(int r, int n);
    virtual int get() const;
};

// The bit-fields keep only their low bits, so a level of 9 is stored as 1 and an r of 2 as 0.
Flags::Flags(int r, int n) : ready(r), level(n), count(0) {}
int Flags::get() const { return ready ? level + count : 0; }
