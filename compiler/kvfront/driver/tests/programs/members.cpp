/* Pointers to members: data members and member functions named by &C::m, used through .* and
   ->*, compared with each other and with the null pointer, and converted from a base class to a
   derived one. */
struct Point {
    int x;
    int y;
    int sum() { return x + y; }
    int scaled(int k) { return (x + y) * k; }
};

struct Labelled : Point {
    int label;
    int twice() { return label * 2; }
};

int pick(Point *p, int Point::*member) { return p->*member; }

// A parameter after a member function pointer: its type object must not be counted among them.
int call(Point *p, int (Point::*method)(int), int k) { return (p->*method)(k); }

int nulls() {
    int Point::*none = 0;
    int Point::*some = &Point::y;
    int (Point::*method)() = 0;
    int count = 0;
    if (none == 0)
        ++count;
    if (some != 0)
        ++count;
    if (!(method != 0))
        ++count;
    method = &Point::sum;
    if (method != 0)
        ++count;
    return count;
}

int compare() {
    int Point::*a = &Point::x;
    int Point::*b = &Point::y;
    int Point::*c = &Point::x;
    int (Point::*f)() = &Point::sum;
    int (Point::*g)() = &Point::sum;
    return (a == c) + (a != b) * 2 + (f == g) * 4;
}

int derived() {
    Labelled l;
    int Labelled::*member = &Point::y;
    int Labelled::*first = &Point::x;
    l.*member = 2;
    l.*first = 3;
    l.label = 5;
    int (Labelled::*method)() = &Labelled::twice;
    int (Point::*base)() = &Point::sum;
    int (Labelled::*inherited)() = base;
    Labelled *p = &l;
    return l.*member + (p->*method)() + (l.*inherited)() * 100 + (inherited != method) * 1000;
}

struct Tag {
    int tag;
};

struct Both : Tag, Point {
    int own;
};

// Point sits one word into Both: converted pointers adjust by that word, the null ones stay null.
int shifted() {
    int Point::*none = 0;
    int Both::*still = none;
    int Both::*zero = 0;
    int (Point::*noMethod)(int) = 0;
    int (Both::*nothing)(int) = noMethod;
    int (Both::*nil)(int) = 0;
    int (Both::*method)(int) = &Point::scaled;
    int (Both::*same)(int) = &Point::scaled;
    int Both::*y = &Point::y;
    int Both::*again = &Point::y;
    int Point::*base = &Point::y;
    return (still == zero) + (nothing == nil) * 2 + (method == same) * 4 + (y == again) * 8 +
           (y != still) * 16 + (method != nothing) * 32 + (y == base) * 64 + (base != again) * 128;
}

int main() {
    Point p;
    p.x = 3;
    p.y = 4;
    if (pick(&p, &Point::x) != 3 || pick(&p, &Point::y) != 4)
        return 1;
    if (call(&p, &Point::scaled, 2) != 14)
        return 2;
    if (nulls() != 4)
        return 3;
    if (compare() != 7)
        return 4;
    if (derived() != 1512)
        return 5;
    if (shifted() != 127)
        return 6;
    return 0;
}
