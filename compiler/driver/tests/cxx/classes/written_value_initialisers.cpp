// Mem-initialisers written with empty parentheses, "m()" and "B()": a base or member of class
// type with a user-provided default constructor runs that constructor (also one whose
// parameters all have defaults, and for each element of an array member), and one whose
// default constructor is implicit is value-initialised, its fields zeroed over dirty storage.
typedef decltype(sizeof(0)) size_t;
void *operator new(size_t, void *where) noexcept { return where; }

static int built = 0;

struct In {
    int v;
    In() : v(7) { ++built; }
    In(int k) : v(k) {}
    In(const In &o) : v(o.v + 100) {}
};

struct Defaulted {
    int v;
    Defaulted(int k = 5) : v(k) {}
};

struct Plain {
    int x;
    int y;
};

struct Out : In {
    In in;
    In row[3];
    Defaulted d;
    Plain p;
    int n;
    Out() : In(), in(), row(), d(), p(), n() {}
};

template <class T> struct Holder {
    T held;
    Holder() : held() {}
};

int main() {
    alignas(Out) unsigned char storage[sizeof(Out)];
    for (size_t i = 0; i < sizeof storage; ++i)
        storage[i] = 0x5a;
    Out *o = new (storage) Out;
    if (o->v != 7)
        return 1;
    if (o->in.v != 7)
        return 2;
    for (int i = 0; i < 3; ++i)
        if (o->row[i].v != 7)
            return 3;
    if (o->d.v != 5)
        return 4;
    if (o->p.x != 0 || o->p.y != 0 || o->n != 0)
        return 5;
    if (built != 5)
        return 6;
    Holder<In> h;
    if (h.held.v != 7 || built != 6)
        return 7;
    alignas(Holder<Plain>) unsigned char raw[sizeof(Holder<Plain>)];
    for (size_t i = 0; i < sizeof raw; ++i)
        raw[i] = 0x33;
    Holder<Plain> *hp = new (raw) Holder<Plain>;
    if (hp->held.x != 0 || hp->held.y != 0)
        return 8;
    return 0;
}
