// Placement new of the program's own: objects built in a buffer of the
// caller's, destroyed by an explicit destructor call, rebuilt in the same
// storage, and a small optional-value class built on the same idea.
typedef decltype(sizeof(0)) size_t;
void *operator new(size_t, void *where) noexcept { return where; }

static int live;

struct Widget {
    int a, b;
    Widget(int x, int y) : a(x), b(y) { ++live; }
    ~Widget() { --live; }
};

template <class T> class Optional {
    alignas(T) unsigned char storage[sizeof(T)];
    bool full;

public:
    Optional() : full(false) {}
    ~Optional() { reset(); }
    void emplace(int x, int y) {
        reset();
        new (storage) T(x, y);
        full = true;
    }
    void reset() {
        if (full)
            get().~T();
        full = false;
    }
    bool has() const { return full; }
    T &get() { return *reinterpret_cast<T *>(storage); }
};

int main() {
    alignas(Widget) unsigned char buffer[sizeof(Widget) * 2];
    Widget *w = new (buffer) Widget(1, 2);
    if (static_cast<void *>(w) != static_cast<void *>(buffer) || w->b != 2 || live != 1)
        return 1;
    w->~Widget();
    if (live != 0)
        return 2;
    Widget *second = new (buffer + sizeof(Widget)) Widget(3, 4);
    Widget *again = new (buffer) Widget(5, 6);
    if (live != 2 || again->a != 5 || second->a != 3)
        return 3;
    second->~Widget();
    again->~Widget();
    {
        Optional<Widget> o;
        if (o.has() || live != 0)
            return 4;
        o.emplace(7, 8);
        o.emplace(9, 10);
        if (!o.has() || live != 1 || o.get().b != 10)
            return 5;
    }
    if (live != 0)
        return 6;
    return 0;
}
