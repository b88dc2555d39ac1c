// Value-initialisation written as an expression, "T()" and "new T()": a class whose default
// constructor is implicit is zeroed (its members and a member of such a class too) even over
// dirty storage, a class with a user-provided default constructor runs only that, and a
// scalar "int()" is zero; "new T" without parentheses leaves a user constructor to do it all.
typedef decltype(sizeof(0)) size_t;
void *operator new(size_t, void *where) noexcept { return where; }

struct Plain {
    int x;
    double d;
    char c;
};

struct Outer {
    Plain inner;
    int n;
};

struct Counted {
    int v;
    Counted() : v(3) {}
};

struct Mixed {
    Counted counted;
    int loose;
};

int readX(Plain p) { return p.x + int(p.d) + p.c; }

int main() {
    alignas(Outer) unsigned char storage[sizeof(Outer)];
    for (size_t i = 0; i < sizeof storage; ++i)
        storage[i] = 0x77;
    Outer *o = new (storage) Outer();
    if (o->inner.x != 0 || o->inner.d != 0.0 || o->inner.c != 0 || o->n != 0)
        return 1;
    if (readX(Plain()) != 0)
        return 2;
    alignas(Mixed) unsigned char raw[sizeof(Mixed)];
    for (size_t i = 0; i < sizeof raw; ++i)
        raw[i] = 0x44;
    Mixed *m = new (raw) Mixed();
    if (m->counted.v != 3 || m->loose != 0)
        return 3;
    if (int() != 0 || Counted().v != 3)
        return 4;
    Plain copy = Plain();
    if (copy.x != 0 || copy.c != 0)
        return 5;
    return 0;
}
