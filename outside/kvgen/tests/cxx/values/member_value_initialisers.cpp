// m() in a constructor's initialiser list gives a member of a class without constructors its zero
// value, as T() does: a structure, a union, a const structure and a scalar, in an object whose
// storage held other values before.
struct P {
    long a, b;
};
union U {
    int i;
    char c;
};
struct B {
    P c;
    U u;
    const P k;
    int i;
    B() : c(), u(), k(), i() {}
};

void dirty() {
    volatile int x[32];
    for (int k = 0; k < 32; k++)
        x[k] = 5;
}

int test() {
    B b;
    return (b.c.a != 0) + (b.c.b != 0) * 2 + (b.u.i != 0) * 4 + (b.k.b != 0) * 8 + (b.i != 0) * 16;
}

int main() {
    dirty();
    return test();
}
