// Data members named without this-> as the operands of a conditional, the second operand among
// them (written just before the ":"), read and written through the conditional, returned as a
// reference, of scalar and of class type, in member functions defined in and outside the class;
// and enumerators, functions and parameters in the same place.
struct Cell {
    int v;
};
enum { Low = 3, High = 9 };
int twice(int x) { return 2 * x; }
int thrice(int x) { return 3 * x; }

struct Pair {
    int x, y;
    Cell a, b;
    int &pick(int i) { return i == 0 ? x : y; }
    Cell &cell(int i) { return i ? b : a; }
    void set(int i, int v);
    int read(int i) const { return i ? y : x; }
    int *address(int i) { return &(i ? x : y); }
};

void Pair::set(int i, int v) { (i ? y : x) = v; }

int level(int i) { return i ? High : Low; }
int apply(int i, int v) { return (i ? twice : thrice)(v); }
int either(int i, int p, int q) { return i ? p : q; }

int main() {
    Pair p;
    p.x = 1;
    p.y = 2;
    p.a.v = 10;
    p.b.v = 20;
    p.pick(0) = 5;
    p.pick(1) = 6;
    if (p.x != 5 || p.y != 6)
        return 1;
    p.cell(1).v = 21;
    p.cell(0).v = 11;
    if (p.a.v != 11 || p.b.v != 21)
        return 2;
    p.set(1, 7);
    p.set(0, 8);
    if (p.x != 8 || p.y != 7)
        return 3;
    if (p.read(0) != 8 || p.read(1) != 7)
        return 4;
    *p.address(1) = 12;
    if (p.x != 12 || p.address(0) != &p.y)
        return 5;
    if (level(1) != High || level(0) != Low)
        return 6;
    if (apply(1, 5) != 10 || apply(0, 5) != 15)
        return 7;
    if (either(1, 4, 5) != 4 || either(0, 4, 5) != 5)
        return 8;
    return 0;
}
