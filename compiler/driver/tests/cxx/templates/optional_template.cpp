// An optional-value class template that constructs its value in place in aligned storage and
// destroys it explicitly: construction, reset, copy and assignment run the held type's
// constructors and destructor exactly once each.
typedef decltype(sizeof(0)) Size;
// Placement form: it allocates nothing and hands back the given address, so the constructor runs
// there.
inline void *operator new(Size, void *where) { return where; }

static int alive;
struct Tracked {
    int v;
    explicit Tracked(int x) : v(x) { ++alive; }
    Tracked(const Tracked &o) : v(o.v) { ++alive; }
    ~Tracked() { --alive; }
};

template <class T> class Optional {
    // bytes gives room for a T without constructing one, and the long member raises the alignment
    // of the storage.
    union {
        long align;
        char bytes[sizeof(T)];
    } storage;
    bool full;
    T *ptr() { return reinterpret_cast<T *>(storage.bytes); }
    const T *ptr() const { return reinterpret_cast<const T *>(storage.bytes); }

public:
    Optional() : full(false) {}
    explicit Optional(const T &v) : full(true) { new (storage.bytes) T(v); }
    Optional(const Optional &o) : full(o.full) {
        if (full)
            new (storage.bytes) T(*o.ptr());
    }
    Optional &operator=(const Optional &o) {
        // Without this test, self-assignment would destroy the value in reset() before copying
        // from it.
        if (this != &o) {
            reset();
            if (o.full) {
                new (storage.bytes) T(*o.ptr());
                // Set only after the copy is built: if T's constructor throws, full is still false
                // from reset() and the destructor leaves the raw bytes alone.
                full = true;
            }
        }
        return *this;
    }
    ~Optional() { reset(); }
    void reset() {
        // The flag makes a repeated reset harmless, including the one the destructor runs.
        if (full)
            ptr()->~T();
        full = false;
    }
    bool has() const { return full; }
    // Valid only while has() is true.
    const T &get() const { return *ptr(); }
};

int main() {
    {
        Optional<Tracked> empty;
        if (empty.has() || alive != 0)
            return 1;
        // The temporary is copied into storage and destroyed at the end of this statement, leaving
        // one alive.
        Optional<Tracked> one(Tracked(5));
        if (!one.has() || one.get().v != 5 || alive != 1)
            return 2;
        Optional<Tracked> copy(one);
        if (alive != 2 || copy.get().v != 5)
            return 3;
        empty = one;
        if (alive != 3 || !empty.has())
            return 4;
        one.reset();
        if (alive != 2 || one.has())
            return 5;
        Optional<int> n(7);
        if (n.get() != 7)
            return 6;
    }
    // Leaving the block destroyed the values in copy and empty; one was already reset.
    if (alive != 0)
        return 7;
    return 0;
}
