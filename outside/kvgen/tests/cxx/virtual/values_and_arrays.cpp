// Virtual functions that return structures and classes by value and take a long among many
// arguments, a member function that calls virtual functions on *this, arrays of objects made
// with new[] called through pointers to their base and deleted with delete[], and delete this.

int trail = 0, made = 0;

struct Vec {
    int x, y;
};

struct Big {
    int v[5];
    Big() {
        for (int i = 0; i < 5; i++)
            v[i] = i;
    }
    Big(const Big &o) {
        for (int i = 0; i < 5; i++)
            v[i] = o.v[i];
    }
    ~Big() {}
};

struct Shape {
    virtual Vec center() const {
        Vec c = {0, 0};
        return c;
    }
    virtual Big data() const { return Big(); }
    virtual long area(int a, int b, int c, long d) const { return a + b + c + d; }
    int twice() { return this->center().x + (*this).center().x; }
    virtual ~Shape() {}
};

struct Box : Shape {
    int w;
    Box(int k) : w(k) {}
    Vec center() const {
        Vec c = {w / 2, w};
        return c;
    }
    Big data() const {
        Big b;
        b.v[4] = w;
        return b;
    }
    long area(int a, int b, int c, long d) const { return (long)a * b * c * d * w; }
};

struct Base {
    int id;
    Base() : id(++made) {}
    virtual ~Base() { trail += id; }
    virtual int f() const { return id; }
};

struct Derived : Base {
    int extra;
    Derived() : extra(100) {}
    ~Derived() { trail += 1000; }
    int f() const { return id + extra; }
};

struct Self : Base {
    void drop() { delete this; }
};

int main() {
    Box b(8);
    Shape *s = &b;
    Vec c = s->center();
    if (c.x != 4 || c.y != 8)
        return 1;
    Big d = s->data();
    if (d.v[4] != 8 || d.v[1] != 1)
        return 2;
    if (s->area(1, 2, 3, 5000000000L) != 240000000000L || b.Shape::area(1, 2, 3, 4) != 10)
        return 3;
    if (s->twice() != 8)
        return 4;
    Derived *all = new Derived[3];
    int sum = 0;
    for (int i = 0; i < 3; i++) {
        Base *p = &all[i];
        sum += p->f();
    }
    if (sum != 306)
        return 5;
    delete[] all;
    if (trail != 3006)
        return 6;
    trail = 0;
    Self *self = new Self;
    self->drop();
    if (trail != 4)
        return 7;
    return 0;
}
