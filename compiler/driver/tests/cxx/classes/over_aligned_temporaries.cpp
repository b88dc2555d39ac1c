// Temporaries of over-aligned classes: results, by-value arguments, temporaries bound to
// references, member calls on prvalues, a handler's parameter, and their destruction. (Where the
// run time keeps a thrown object is its own affair: only the handler's copy is checked.)
static bool aligned(const void *p, unsigned long n) { return (unsigned long)p % n == 0; }

static int live, misaligned;
struct alignas(16) Big {
    int v;
    Big(int x) : v(x) { ++live; }
    Big(const Big &o) : v(o.v) { ++live; }
    ~Big() { --live; }
    void check() const {
        if (!aligned(this, 16))
            ++misaligned;
    }
    int get() const {
        check();
        return v;
    }
};

static Big make(int n) {
    char pad = 1;
    return Big(n + pad - 1);
}
static int take(Big b) { return b.get(); }
static int takeRef(const Big &b) { return b.get(); }

static int caught(int n) {
    try {
        throw Big(n);
    } catch (Big b) {
        char pad = 0;
        return b.get() + pad;
    }
}

int main() {
    char odd = 1;
    if (make(3).get() != 3)
        return 1;
    if (take(Big(4)) != 4)
        return 2;
    Big named(5);
    if (take(named) != 5 || takeRef(Big(6)) != 6)
        return 3;
    const Big &bound = make(7);
    if (bound.get() != 7 || !aligned(&bound, 16))
        return 4;
    int sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += (i % 2 ? make(i) : Big(i)).get() + odd;
    if (sum != 6)
        return 5;
    if (live != 2)
        return 6;
    if (caught(8) != 8 || live != 2)
        return 7;
    return misaligned == 0 ? 0 : 10 + misaligned;
}
