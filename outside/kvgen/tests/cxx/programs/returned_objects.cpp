// Member calls on the object that a call returns: a reference returned by a member function
// (defined in its class and out of it), reached through . and ->, a member function of a base
// class and a virtual function called on it, a const reference, calls chained through two
// returned references, and a class object returned by value. main returns 0, or the number of
// the check that failed.

struct Shape {
    int scale;
    virtual int area() const { return 0; }
    int scaled() const { return area() * scale; }
};

struct Square : Shape {
    int side;
    int area() const { return side * side; }
    void grow(int by) { side += by; }
};

struct Holder {
    Square square;
    Shape plain;
    Square &ref() { return square; }
    Square &outOfLine();
    Shape &base() { return square; }
    const Square &view() const { return square; }
    Square copy() const { return square; }
    Holder &self() { return *this; }
};

Square &Holder::outOfLine() { return square; }

Square make(int side) {
    Square s;
    s.scale = 1;
    s.side = side;
    return s;
}

int main() {
    Holder h;
    h.square.scale = 2;
    h.square.side = 3;
    h.plain.scale = 1;
    if (h.ref().area() != 9)
        return 1;
    if (h.outOfLine().area() != 9)
        return 2;
    Holder *p = &h;
    if (p->ref().area() != 9)
        return 3;
    if (p->outOfLine().side != 3)
        return 4;
    // A member function of the base class, and a virtual call through the base's reference.
    if (h.ref().scaled() != 18)
        return 5;
    if (h.base().area() != 9)
        return 6;
    if (p->base().scaled() != 18)
        return 7;
    // The returned reference refers to the member itself: a change through it stays.
    h.ref().grow(1);
    if (h.square.side != 4)
        return 8;
    p->outOfLine().grow(1);
    if (h.view().area() != 25)
        return 9;
    // Two returned references in a row.
    if (h.self().ref().area() != 25)
        return 10;
    p->self().self().ref().grow(-2);
    if (p->self().outOfLine().side != 3)
        return 11;
    // A class object returned by value: the call works on the copy.
    if (h.copy().area() != 9)
        return 12;
    Holder q;
    q.square = h.copy();
    q.square.grow(2);
    if (h.square.side != 3 || q.ref().area() != 25)
        return 13;
    if (make(6).area() != 36 || make(2).scaled() != 4)
        return 14;
    return 0;
}
