// A virtual call made while a base's constructor or destructor runs reaches the base's own
// version, not the derived overrider; once construction is done the overrider is reached.
static char trace[32];
static int at;
static void mark(char c) { trace[at++] = c; }

struct Base {
    Base() { mark(name()); }
    virtual ~Base() { mark(name()); }
    virtual char name() const { return 'B'; }
    void announce() const { mark(name()); }
};

struct Middle : Base {
    Middle() { announce(); }
    ~Middle() { announce(); }
    char name() const { return 'M'; }
};

struct Leaf : Middle {
    Leaf() { mark(name()); }
    ~Leaf() { mark(name()); }
    char name() const { return 'L'; }
};

static bool same(const char *b) {
    trace[at] = 0;
    const char *a = trace;
    while (*a != 0 && *a == *b)
        ++a, ++b;
    at = 0;
    return *a == *b;
}

int main() {
    {
        Leaf leaf;
        if (!same("BML"))
            return 1;
        leaf.announce();
        Base &b = leaf;
        b.announce();
        if (!same("LL"))
            return 2;
    }
    if (!same("LMB"))
        return 3;
    { Middle m; }
    if (!same("BMMB"))
        return 4;
    return 0;
}
