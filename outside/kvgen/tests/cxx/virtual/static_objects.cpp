// Objects with virtual functions that live in static storage: globals built before main, an
// array of them, a static local, a global pointer to a base initialised with a global's
// address, and a value computed by a virtual call in a global's initialiser.

struct Op {
    virtual int apply(int x) const { return x; }
    virtual const char *name() const { return "id"; }
};

struct Add : Op {
    int k;
    Add(int v) : k(v) {}
    int apply(int x) const { return x + k; }
    const char *name() const { return "add"; }
};

struct Mul : Op {
    int k;
    Mul(int v) : k(v) {}
    int apply(int x) const { return x * k; }
};

Add plus3(3);
Mul times4(4);
Op identity;
const Op *pipeline[3] = {&plus3, &times4, &identity};
Op *first = &plus3;
int early = times4.apply(5);
Add adders[2] = {Add(10), Add(20)};

int run(int x) {
    for (int i = 0; i < 3; i++)
        x = pipeline[i]->apply(x);
    return x;
}

const Op &negator() {
    static Mul neg(-1);
    return neg;
}

int length(const char *s) {
    int n = 0;
    while (s[n])
        ++n;
    return n;
}

int main() {
    if (run(2) != 20 || first->apply(1) != 4)
        return 1;
    if (early != 20)
        return 2;
    if (adders[1].apply(1) != 21 || adders[0].apply(adders[1].k) != 30)
        return 3;
    Op *p = &adders[0];
    if (p->apply(0) != 10)
        return 4;
    if (negator().apply(7) != -7 || negator().apply(-2) != 2)
        return 5;
    if (length(pipeline[0]->name()) != 3 || length(pipeline[1]->name()) != 2)
        return 6;
    return 0;
}
