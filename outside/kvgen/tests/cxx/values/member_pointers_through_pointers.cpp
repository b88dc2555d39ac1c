// Pointers to members stored and read through a pointer to them, all their words: a data
// member pointer and a member function pointer, in a new object, an array element and a local,
// assigned from constants and from other member pointers.
struct S {
    int a, b;
    int twice() { return 2 * a; }
    int sum() { return a + b; }
};

int main() {
    S s;
    s.a = 3;
    s.b = 4;
    int S::**p = new (int S::*);
    int S::**q = new int S::*;
    *p = &S::b;
    *q = &S::a;
    if (s.**p != 4 || s.**q != 3)
        return 1;
    int S::*x = &S::a;
    int S::**px = &x;
    int S::*y = &S::b;
    *px = y;
    if (s.*x != 4)
        return 2;
    int S::*m = *p;
    if (s.*m != 4 || *p != m)
        return 3;
    int (S::**f)() = new (int (S::*)());
    *f = &S::sum;
    int (S::*g)() = &S::twice;
    int (S::**pg)() = &g;
    if ((s.**f)() != 7 || (s.**pg)() != 6)
        return 4;
    *pg = *f;
    if ((s.*g)() != 7)
        return 5;
    int S::*table[2];
    int S::**slot = table;
    *slot = &S::b;
    *(slot + 1) = &S::a;
    if (s.*table[0] != 4 || s.*table[1] != 3)
        return 6;
    delete p;
    delete q;
    delete f;
    return 0;
}
