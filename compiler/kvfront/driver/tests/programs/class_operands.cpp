/* Class objects as operands: conversion functions named by classes and typedefs, delete through
   a conversion function, conditionals with one class operand, and functions that return pointers
   to members. */
struct Pair {
    int first, second;
};

typedef int *IntPointer;

struct Holder {
    int *cell;
    // Hands out the stored pointer itself, so both *h and delete h act on the caller's int. Holder
    // has no destructor, and whoever fills cell must free it.
    operator IntPointer() const { return cell; }
    operator Pair() const;
};

Holder::operator Pair() const {
    Pair p;
    p.first = *cell;
    p.second = *cell + 1;
    return p;
}

struct Label {
    const char *text;
    typedef const char *Text;
    operator Text() const { return text; }
};

struct Count {
    int n;
    operator int() const { return n; }
};

struct Wrap {
    int n;
    Wrap(int k) { n = k; }
};

struct Point {
    int x, y;
    int sum() { return x + y; }
    int difference() { return x - y; }
};

int Point::*coordinate(int which) { return which == 0 ? &Point::x : &Point::y; }

// Takes an int and returns a pointer to a Point member function that has no parameters and returns
// int.
int (Point::*measure(int which))() {
    if (which == 0)
        return &Point::sum;
    return &Point::difference;
}

// The 0 becomes a null member pointer, which must differ from &Point::x even though x is the first
// member.
int Point::*nothing() { return 0; }

// The int operand makes c convert through its operator, so the result is 3 or 10.
int chosen(Count c, int flag) { return flag ? c : 10; }

int wrapped(Wrap w, int flag) {
    // Wrap has no conversion to int, so the 7 is turned into a Wrap instead.
    Wrap v = flag ? w : 7;
    return v.n;
}

int main() {
    Holder h;
    h.cell = new int(4);
    if (*h != 4)
        return 1;
    delete h;
    Label l;
    l.text = "kv";
    if (*l != 'k')
        return 2;
    Count c;
    c.n = 3;
    if (chosen(c, 1) != 3 || chosen(c, 0) != 10)
        return 3;
    Wrap w(5);
    if (wrapped(w, 1) != 5 || wrapped(w, 0) != 7)
        return 4;
    Point pt;
    pt.x = 8;
    pt.y = 3;
    Point *pp = &pt;
    if (pt.*coordinate(0) != 8 || pp->*coordinate(1) != 3)
        return 5;
    // The parentheses are needed because a call binds tighter than .* and ->*. The results are 8 +
    // 3 and 8 - 3.
    if ((pt.*measure(0))() != 11 || (pp->*measure(1))() != 5)
        return 6;
    if (nothing() != 0 || coordinate(0) == nothing())
        return 7;
    return 0;
}
