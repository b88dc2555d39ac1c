// A class defined in a function or in a class under the name of a typedef of an enclosing scope
// is a class of its own that hides the typedef there; outside, the name is still the typedef.
struct Base {
    int b;
};
typedef Base Name;

int local() {
    struct Name {
        int q;
        int r;
    };
    Name n;
    n.q = 1;
    n.r = 2;
    return n.q + n.r;
}

struct Outer {
    struct Name {
        int z;
    };
    Name inner;
};

int main() {
    int failed = 0;
    if (local() != 3)
        ++failed;
    Outer::Name o;
    o.z = 4;
    Outer outer;
    outer.inner.z = 8;
    if (o.z + outer.inner.z != 12)
        ++failed;
    Name plain;
    plain.b = 16;
    if (plain.b != 16)
        ++failed;
    return failed;
}
