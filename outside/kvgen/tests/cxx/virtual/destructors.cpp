// Virtual destructors: delete through a pointer to the base runs the derived class's destructor
// and then the base's, a virtual function beside the destructor takes the second slot, and a
// virtual call in a block that destroys a local object; objects reached through an array of
// pointers to the base.

int trail = 0;

struct Local {
    int id;
    Local(int i) : id(i) {}
    ~Local() { trail = trail * 10 + id; }
};

struct Shape {
    int tag;
    Shape(int t) : tag(t) {}
    virtual ~Shape() { trail = trail * 10 + 1; }
    virtual int area() const { return 0; }
    virtual int corners() const { return 0; }
};

struct Rect : Shape {
    int w, h;
    Rect(int a, int b) : Shape(2), w(a), h(b) {}
    ~Rect() { trail = trail * 10 + 2; }
    int area() const { return w * h; }
    int corners() const { return 4; }
};

struct Square : Rect {
    Square(int s) : Rect(s, s) {}
    ~Square() { trail = trail * 10 + 3; }
    int corners() const { return 40; }
};

struct Tri : Shape {
    Local mark;
    Tri() : Shape(3), mark(7) {}
    int area() const { return 6; }
};

int measure(Shape *s) {
    int r;
    {
        Local l(5);
        r = s->area();
    }
    return r;
}

int main() {
    Shape *p = new Rect(3, 4);
    if (p->area() != 12 || p->corners() != 4)
        return 1;
    delete p;
    if (trail != 21)
        return 2;
    trail = 0;
    p = new Square(5);
    if (p->area() != 25 || p->corners() != 40)
        return 3;
    delete p;
    if (trail != 321)
        return 4;
    trail = 0;
    p = new Tri;
    delete p;
    if (trail != 71)
        return 5;
    trail = 0;
    Rect r(2, 3);
    Square q(4);
    Tri t;
    Shape *all[3] = {&r, &q, &t};
    int sum = 0;
    for (int i = 0; i < 3; i++)
        sum = sum * 100 + all[i]->area();
    if (sum != 61606)
        return 6;
    if (measure(&q) != 16 || trail != 5)
        return 7;
    trail = 0;
    int corners = 0;
    for (int i = 0; i < 3; i++) {
        Local l(i + 1);
        corners += all[i]->corners();
    }
    if (corners != 44 || trail != 123)
        return 8;
    return 0;
}
