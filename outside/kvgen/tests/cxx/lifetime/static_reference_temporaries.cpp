// A temporary bound to a static reference lives as long as the program: one that a converting
// constructor or a conversion function builds, of a class with or without a destructor, bound at
// file scope and in a local static that a deeper call reaches first, whose frame the temporary
// must not live in.
int live = 0;

struct Plain {
    int v;
    Plain(int x) : v(x) {}
};

struct Counted {
    int v;
    Counted(int x) : v(x) { ++live; }
    Counted(const Counted &o) : v(o.v) { ++live; }
    ~Counted() {
        --live;
        v = -1;
    }
};

Plain shared(40);

struct Source {
    int base;
    operator Plain() const { return Plain(base + 1); }
    operator Counted() const { return Counted(base + 2); }
};

struct Alias {
    operator Plain &() const { return shared; }
};

Source source = {10};
Alias alias;

const Plain &byConstructor = 4;
const Plain &byConversion = source;
const Counted &countedByConversion = source;
const Plain &byReturnedReference = alias;

int localStatics() {
    static const Plain &constructed = 5;
    static const Plain &converted = source;
    static const Counted &counted = source;
    return constructed.v + converted.v + counted.v;
}

// Fills the stack below its caller's frame before the statics are first reached.
int deep(int n) {
    int scratch[8];
    for (int i = 0; i < 8; ++i)
        scratch[i] = n * 100 + i;
    return n > 0 ? deep(n - 1) + scratch[n % 8] - (n * 100 + n % 8) : localStatics();
}

int main() {
    if (byConstructor.v != 4 || byConversion.v != 11 || countedByConversion.v != 12)
        return 1;
    if (&byReturnedReference != &shared)
        return 2;
    if (deep(6) != 28 || live != 2)
        return 3;
    for (int i = 0; i < 3; ++i)
        if (deep(i) != 28)
            return 4;
    if (localStatics() != 28 || live != 2)
        return 5;
    return 0;
}
