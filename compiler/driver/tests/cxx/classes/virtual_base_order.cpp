// Construction order with virtual bases: virtual bases first, in the order they
// appear in a depth-first, left-to-right walk, each once, then the non-virtual
// bases, then the members; destruction runs in exact reverse.
static char trace[40];
static int at;
static void mark(char c) { trace[at++] = c; }

struct V {
    V() { mark('V'); }
    ~V() { mark('v'); }
};
struct W {
    W() { mark('W'); }
    ~W() { mark('w'); }
};
struct A : virtual V {
    A() { mark('A'); }
    ~A() { mark('a'); }
};
struct B : virtual W, virtual V {
    B() { mark('B'); }
    ~B() { mark('b'); }
};
struct M {
    M() { mark('M'); }
    ~M() { mark('m'); }
};
struct D : A, B {
    M member;
    D() { mark('D'); }
    ~D() { mark('d'); }
};

static bool same(const char *b) {
    trace[at] = 0;
    const char *a = trace;
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

int main() {
    {
        D d;
        if (!same("VWABMD"))
            return 1;
    }
    if (!same("VWABMDdmbawv"))
        return 2;
    at = 0;
    { B b; }
    if (!same("WVBbvw"))
        return 3;
    return 0;
}
