// errors: 0424@10 0424@15 0019@21
// A syntax error in the member initialisers of a constructor defined in its class: no rule of a
// replayed body recovers there, so recovery unwinds the class definition. It used to leave the
// class and the body's function open, and the functions after the class became its members (an
// internal error in FormThis); it now closes them as the definition's end does.
struct Base {
    Base(int) {}
};
struct Plain {
    Plain() : : value(1) {}
    int next() { return value; }
    int value;
};
struct Derived : Base {
    Derived() : : Base("x"), value(1) {}
    int value;
};
static int drive(Plain &p) { return p.next(); }
int main() {
    Plain p;
    return drive(p) + missing;
}
