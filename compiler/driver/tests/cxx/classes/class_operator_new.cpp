// Class-specific operator new and delete, for single objects and arrays, inherited by a derived
// class, and chosen through a virtual destructor for the object's own class; the global forms
// remain reachable with ::new.
typedef decltype(sizeof(0)) size_t;

static char pool[256];
static size_t used;
static int news, deletes, arrayNews, arrayDeletes;

struct Pooled {
    int value;
    Pooled(int v = 0) : value(v) {}
    virtual ~Pooled() {}
    static void *operator new(size_t n) {
        ++news;
        void *p = pool + used;
        used += (n + 7) / 8 * 8;
        return p;
    }
    static void operator delete(void *) { ++deletes; }
    static void *operator new[](size_t n) {
        ++arrayNews;
        void *p = pool + used;
        used += (n + 7) / 8 * 8;
        return p;
    }
    static void operator delete[](void *) { ++arrayDeletes; }
};

struct Bigger : Pooled {
    int extra[3];
    Bigger() : Pooled(5) { extra[2] = 6; }
};

static bool inPool(const void *p) {
    const char *c = static_cast<const char *>(p);
    return c >= pool && c < pool + sizeof(pool);
}

int main() {
    Pooled *a = new Pooled(3);
    if (news != 1 || !inPool(a) || a->value != 3)
        return 1;
    Pooled *b = new Bigger;
    if (news != 2 || !inPool(b) || b->value != 5)
        return 2;
    delete b;
    delete a;
    if (deletes != 2)
        return 3;
    Pooled *row = new Pooled[3];
    if (arrayNews != 1 || !inPool(row))
        return 4;
    delete[] row;
    if (arrayDeletes != 1)
        return 5;
    Pooled *global = ::new Pooled(1);
    if (inPool(global) || news != 2)
        return 6;
    ::delete global;
    if (deletes != 2)
        return 7;
    return 0;
}
