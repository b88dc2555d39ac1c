/* A parenthesised comma expression after = is one initialiser: its last operand is copied,
   for a class with a copy constructor as for a scalar, at file level and in a block. */

int made = 0;

struct C {
    int v;
    C(int k) : v(k) { ++made; }
    C(const C &o) : v(o.v + 100) { ++made; }
    ~C() {}
};

C make(int k) { return C(k); }

C global = (make(1), make(2));

int main() {
    C local = (make(3), make(4));
    int n = (++made, 7);
    if (global.v % 100 != 2 || local.v % 100 != 4 || n != 7)
        return 1;
    return 0;
}
