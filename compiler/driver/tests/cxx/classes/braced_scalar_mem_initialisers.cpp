// A braced mem-initialiser of one element gives a scalar member that element's value.
struct S {
    int a;
    long b;
    double c;
    char d;
    int *p;
    S(int *q) : a{-6}, b{7}, c{2.5}, d{'z'}, p{q} {}
};

struct Empty {
    int a;
    int b;
    Empty() : a{}, b{3} {}
};

int main() {
    int x = 0;
    S s(&x);
    if (s.a != -6 || s.b != 7 || s.c != 2.5 || s.d != 'z' || s.p != &x)
        return 1;
    Empty e;
    if (e.a != 0 || e.b != 3)
        return 2;
    return 0;
}
