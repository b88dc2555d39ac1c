// Deleting through a pointer to a base with a virtual destructor runs the whole chain of
// destructors, most derived first, and frees the right object, also for a second base.
typedef decltype(sizeof(0)) size_t;
extern "C" void *malloc(size_t);
extern "C" void free(void *);

static char trace[32];
static int at;
static void mark(char c) { trace[at++] = c; }

void *operator new(size_t n) { return malloc(n); }
void operator delete(void *p) noexcept { free(p); }
void operator delete(void *p, size_t) noexcept { free(p); }

struct Base {
    virtual ~Base() { mark('b'); }
};
struct Middle : Base {
    ~Middle() { mark('m'); }
};
struct Other {
    int pad;
    virtual ~Other() { mark('o'); }
};
struct Leaf : Middle, Other {
    int *owned;
    Leaf() : owned(new int(5)) {}
    ~Leaf() {
        delete owned;
        mark('l');
    }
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
    Base *b = new Leaf;
    delete b;
    if (!same("lomb"))
        return 1;
    Other *o = new Leaf;
    if (static_cast<void *>(o) == static_cast<void *>(static_cast<Leaf *>(o)))
        return 2;
    delete o;
    if (!same("lomb"))
        return 3;
    Middle *m = new Middle;
    delete m;
    if (!same("mb"))
        return 4;
    { Leaf local; }
    if (!same("lomb"))
        return 5;
    return 0;
}
