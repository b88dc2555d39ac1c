// An explicit destructor call on an object whose destructor is implicit runs the members'
// destructors, or nothing at all for a class without any.
static int dtors;

struct Member {
    int v;
    ~Member() { ++dtors; }
};

struct I {
    Member m;
    int x;
};

struct Plain {
    int x;
};

typedef decltype(sizeof(0)) size_t;
inline void *operator new(size_t, void *where) noexcept { return where; }

int main() {
    {
        I i;
        i.~I();
        if (dtors != 1)
            return 1;
        new (&i) I;
    }
    if (dtors != 2)
        return 2;
    Plain p;
    p.x = 3;
    p.~Plain();
    int raw[4];
    I *q = new (raw) I;
    q->~I();
    I *r = q;
    r->I::~I();
    if (dtors != 4)
        return 3;
    return 0;
}
