// Deleting through a pointer to a second base with a virtual destructor: the most derived class's
// own operator delete gets the start of the whole object and its size, a class without one falls
// back to the global operator delete, and ::delete always calls the global one, with the start
// of the object, even when the class has its own. The global operators are replaced here, so
// that every allocation and release can be seen.
typedef decltype(sizeof(0)) size_t;

static char arena[512];
static size_t top;
static void *lastGlobalFree;
static int globalNews, globalDeletes;

void *operator new(size_t n) {
    ++globalNews;
    void *p = arena + top;
    top += (n + 7) / 8 * 8;
    return p;
}
void operator delete(void *p) noexcept {
    ++globalDeletes;
    lastGlobalFree = p;
}
void operator delete(void *p, size_t) noexcept { operator delete(p); }

static void *lastOwnFree;
static size_t lastOwnSize;
static int destroyed;

struct Left {
    int l;
    Left() : l(1) {}
    virtual ~Left() { destroyed += 1; }
};
struct Right {
    int r;
    Right() : r(2) {}
    virtual ~Right() { destroyed += 10; }
};
struct Both : Left, Right {
    int both[3];
    Both() { both[0] = 3; }
    ~Both() { destroyed += 100; }
    static void operator delete(void *p, size_t n) {
        lastOwnFree = p;
        lastOwnSize = n;
    }
};
struct Plain : Left, Right {
    int extra;
    ~Plain() { destroyed += 1000; }
};

int main() {
    Both *whole = new Both;
    Right *second = whole;
    if (static_cast<void *>(second) == static_cast<void *>(whole) || second->r != 2)
        return 1;
    delete second;
    if (destroyed != 111 || lastOwnFree != whole || lastOwnSize != sizeof(Both))
        return 2;
    if (globalDeletes != 0)
        return 3;

    destroyed = 0;
    Plain *plain = new Plain;
    Right *viaRight = plain;
    delete viaRight;
    if (destroyed != 1011 || globalDeletes != 1 || lastGlobalFree != plain)
        return 4;

    destroyed = 0;
    lastOwnFree = 0;
    Both *other = ::new Both;
    Right *otherRight = other;
    ::delete otherRight;
    if (destroyed != 111 || lastOwnFree != 0 || globalDeletes != 2 || lastGlobalFree != other)
        return 5;

    Left *left = new Both;
    delete left;
    if (lastOwnFree != left || globalNews != 4)
        return 6;
    return 0;
}
