// A class template's members name its destructor by the template's own name: `this->~Slot()`,
// `p->~Slot()`, `r.~Slot()`, `(*this).~Slot()` and the qualified `this->Slot::~Slot()` and
// `this->Me::~Me()` destroy the instance they are given, and a placement new rebuilds it in the
// same storage; `this->Me::get()` calls a member through the same qualifiers.
typedef decltype(sizeof(0)) size_t;
void *operator new(size_t, void *where) noexcept { return where; }

static int live, destroyed;

template <class T> struct Slot {
    typedef Slot Me;
    T value;
    explicit Slot(T v) : value(v) { ++live; }
    ~Slot() {
        --live;
        destroyed += int(value);
    }
    void reset(T v) {
        this->~Slot();
        new (this) Slot(v);
    }
    void resetThrough(Slot *p, T v) {
        p->~Slot();
        new (p) Slot(v);
    }
    void resetReference(Slot &r, T v) {
        r.~Slot();
        new (&r) Slot(v);
    }
    void resetDereferenced(T v) {
        (*this).~Slot();
        new (this) Slot(v);
    }
    void resetQualified(T v) {
        const T old = this->Me::get();
        this->Slot::~Slot();
        new (this) Slot(v + old);
        this->Me::~Me();
        new (this) Slot(v);
    }
    T get() const { return value; }
};

int main() {
    {
        Slot<int> a(1);
        Slot<long> b(10);
        a.reset(2);
        if (live != 2 || destroyed != 1 || a.value != 2)
            return 1;
        a.resetThrough(&a, 3);
        if (live != 2 || destroyed != 3 || a.value != 3)
            return 2;
        b.resetReference(b, 20);
        if (live != 2 || destroyed != 13 || b.value != 20)
            return 3;
        b.resetDereferenced(30);
        if (live != 2 || destroyed != 33 || b.value != 30)
            return 4;
        a.resetQualified(4);
        if (live != 2 || destroyed != 43 || a.value != 4)
            return 5;
    }
    return live == 0 && destroyed == 77 ? 0 : 6;
}
