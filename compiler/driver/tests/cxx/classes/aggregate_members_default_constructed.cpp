// Members that an aggregate's braced list leaves out are built by their default constructors:
// in locals, temporaries, objects from new, globals and static locals (built at start-up or on
// first use, not laid out as zero data), nested aggregates, member arrays of classes and arrays
// of classes; a left-out member with a destructor is destroyed with its aggregate, and one whose
// constructor takes a default argument gets that argument. The scalars left out are zero, and a
// constexpr aggregate keeps its constant value.
static int built, destroyed;

struct Counter {
    int v;
    Counter() : v(42) { ++built; }
};

struct W {
    int f;
    Counter c;
};

struct V {
    W w;
    int k;
};

struct Row {
    int n;
    Counter cells[3];
};

struct Tracked {
    int id;
    Tracked() : id(7) { ++built; }
    ~Tracked() { ++destroyed; }
};

struct Owner {
    int a;
    Tracked t;
};

static int idOf(const Owner &o) { return o.t.id; }

struct Defaulted {
    int v;
    Defaulted(int x = 11) : v(x) {}
};

struct WithDefault {
    int a;
    Defaulted d;
};

// A left-out member that is itself an aggregate with a constructed member.
struct Outer {
    int first;
    W inner;
    int last;
};

// A literal class whose default constructor gives a constant.
struct Seven {
    int v;
    constexpr Seven() : v(7) {}
};

struct LitWithSeven {
    int a;
    Seven s;
};

static int byValue(W w) { return w.c.v + w.f; }
static W made() { return {1}; }

struct Plain {
    int x, y;
};

struct Lit {
    int a, b;
};

W global = {5};
Outer globalOuter = {1};
Counter globalArray[3] = {Counter()};

static int staticLocal() {
    static W s = {6};
    return s.c.v + s.f;
}

int main() {
    if (global.c.v != 42 || global.f != 5)
        return 1;
    if (globalOuter.inner.c.v != 42 || globalOuter.inner.f != 0 || globalOuter.last != 0)
        return 2;
    if (globalArray[0].v != 42 || globalArray[1].v != 42 || globalArray[2].v != 42)
        return 3;
    if (staticLocal() != 48 || staticLocal() != 48)
        return 4;

    W a = {2};
    W b = W{3};
    if (a.c.v + b.c.v + a.f + b.f != 89)
        return 5;
    W e = W{};
    W z = {};
    if (e.c.v != 42 || e.f != 0 || z.c.v != 42 || z.f != 0)
        return 6;

    W *p = new W{4};
    if (p->c.v != 42 || p->f != 4)
        return 7;
    delete p;
    W *q = new W[2]{{8}};
    if (q[0].f != 8 || q[0].c.v != 42 || q[1].f != 0 || q[1].c.v != 42)
        return 8;
    delete[] q;

    Counter arr[3] = {Counter()};
    if (arr[0].v != 42 || arr[1].v != 42 || arr[2].v != 42)
        return 9;

    V v = {{1}};
    if (v.w.f != 1 || v.w.c.v != 42 || v.k != 0)
        return 10;
    V u = {};
    if (u.w.f != 0 || u.w.c.v != 42 || u.k != 0)
        return 11;
    Outer o = {9};
    if (o.first != 9 || o.inner.f != 0 || o.inner.c.v != 42 || o.last != 0)
        return 12;

    Row r = {3};
    if (r.n != 3 || r.cells[0].v != 42 || r.cells[1].v != 42 || r.cells[2].v != 42)
        return 13;

    W ws[2] = {{1}};
    if (ws[0].c.v != 42 || ws[1].c.v != 42 || ws[1].f != 0)
        return 14;

    WithDefault wd = {1};
    if (wd.a != 1 || wd.d.v != 11)
        return 15;

    // 1 global W, 3 global Counters, 1 in globalOuter, the static local, then locals.
    if (built != 1 + 1 + 3 + 1 + 2 + 2 + 1 + 2 + 3 + 1 + 1 + 1 + 3 + 2)
        return 16;
    {
        Owner ow = {1};
        if (ow.t.id != 7 || destroyed != 0)
            return 17;
        const Owner &held = Owner{2};
        int id = idOf(Owner{3});
        if (held.t.id != 7 || id != 7 || destroyed != 1)
            return 18;
    }
    if (destroyed != 3)
        return 19;
    {
        Owner owners[2] = {{1}};
        if (owners[1].t.id != 7)
            return 20;
    }
    if (destroyed != 5)
        return 21;

    if (byValue({2}) != 44 || made().c.v != 42)
        return 23;
    constexpr LitWithSeven seven = {1};
    static_assert(seven.s.v == 7, "left-out member of a constant aggregate");
    constexpr LitWithSeven sevens[2] = {{1}};
    static_assert(sevens[0].s.v == 7 && sevens[1].s.v == 7 && sevens[1].a == 0,
                  "left-out element of a constant array");
    static_assert(LitWithSeven{2}.s.v == 7, "left-out member of a constant temporary");
    if (seven.s.v != 7 || seven.a != 1 || sevens[1].s.v != 7)
        return 24;
    constexpr Lit lit = {1};
    static_assert(lit.a == 1 && lit.b == 0, "constant aggregate");
    Plain pl = {1};
    if (lit.b != 0 || pl.y != 0)
        return 22;
    return 0;
}
