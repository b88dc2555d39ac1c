// A pointer to a member function named alone as a statement is a value left unused: it is
// warned about and writes nothing, and the function goes on.
struct P {
    int x;
    int s() { return x + 1; }
    int d() { return x + 2; }
};

int (P::*pick(int which))() {
    if (which == 0)
        return &P::s;
    &P::d;
    return &P::d;
}

int main() {
    P p;
    p.x = 40;
    int (P::*m)() = pick(1);
    return (p.*m)() == 42 && (p.*pick(0))() == 41 ? 0 : 1;
}
