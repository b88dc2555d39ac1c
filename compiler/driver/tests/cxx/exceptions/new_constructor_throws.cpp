// A constructor that throws inside a new-expression: the storage is given back by the class's
// own usual operator delete (the one taking only the pointer, not the sized form beside it), the
// array form's elements built so far are destroyed and its block goes back through operator
// delete[], and a placement new with a matching placement delete calls that one; a new that
// succeeds keeps its storage until delete.
typedef decltype(sizeof(0)) size_t;

static int live, allocations, releases, sizedReleases, arrayReleases, placementReleases;
static char pool[8][16];
static int nextSlot;

struct Widget {
    int v;
    explicit Widget(int x) : v(x) {
        if (x < 0)
            throw x;
        ++live;
    }
    Widget() : v(live) {
        if (live == 3)
            throw 300;
        ++live;
    }
    ~Widget() { --live; }
    static void *operator new(size_t) {
        ++allocations;
        return pool[nextSlot++ & 7];
    }
    static void operator delete(void *) { ++releases; }
    static void operator delete(void *, size_t) { ++sizedReleases; }
    static void *operator new[](size_t) {
        ++allocations;
        return pool[nextSlot++ & 7];
    }
    static void operator delete[](void *) { ++arrayReleases; }
    static void *operator new(size_t, int slot) {
        ++allocations;
        return pool[slot & 7];
    }
    static void operator delete(void *, int) { ++placementReleases; }
};

int main() {
    try {
        new Widget(-1);
        return 1;
    } catch (int e) {
        if (e != -1 || allocations != 1 || releases != 1 || sizedReleases != 0 || live != 0)
            return 2;
    }
    Widget *w = new Widget(5);
    if (w->v != 5 || allocations != 2 || releases != 1 || live != 1)
        return 3;
    delete w;
    if (releases != 2 || live != 0)
        return 4;
    // The fourth element throws: three are destroyed and the block is freed once.
    try {
        new Widget[6];
        return 5;
    } catch (int e) {
        if (e != 300 || live != 0 || arrayReleases != 1 || releases != 2)
            return 6;
    }
    try {
        new (3) Widget(-7);
        return 7;
    } catch (int e) {
        if (e != -7 || placementReleases != 1 || releases != 2 || live != 0)
            return 8;
    }
    return allocations == 4 && sizedReleases == 0 ? 0 : 9;
}
