// A class that owns a buffer: user-written copy and move constructors and assignments, safe
// self-assignment, and moving through a hand-written move (a static_cast to an rvalue reference).
typedef decltype(sizeof(0)) size_t;
extern "C" void *malloc(size_t);
extern "C" void free(void *);

template <class T> T &&move(T &value) { return static_cast<T &&>(value); }

// Counts the buffers held, not the Buffer objects: one emptied by a move no longer counts.
static int live;

class Buffer {
    int *data;
    int size;

public:
    explicit Buffer(int n) : data(static_cast<int *>(malloc(sizeof(int) * n))), size(n) {
        ++live;
        for (int i = 0; i < n; ++i)
            data[i] = i * i;
    }
    Buffer(const Buffer &o) : data(static_cast<int *>(malloc(sizeof(int) * o.size))), size(o.size) {
        ++live;
        for (int i = 0; i < size; ++i)
            data[i] = o.data[i];
    }
    // The storage only changes owner, so live stays as it is; nulling o.data keeps o's destructor
    // from freeing it a second time.
    Buffer(Buffer &&o) : data(o.data), size(o.size) {
        o.data = 0;
        o.size = 0;
    }
    Buffer &operator=(const Buffer &o) {
        if (this == &o)
            return *this;
        Buffer copy(o);
        // move() selects the rvalue overload; passing plain copy would call this operator again
        // without end. The local ends up empty, so its destructor frees nothing.
        return *this = move(copy);
    }
    Buffer &operator=(Buffer &&o) {
        // Without this test a self-move would free the buffer and then null its own pointer.
        if (this != &o) {
            if (data) {
                free(data);
                --live;
            }
            data = o.data;
            size = o.size;
            o.data = 0;
            o.size = 0;
        }
        return *this;
    }
    ~Buffer() {
        if (data) {
            free(data);
            --live;
        }
    }
    int length() const { return size; }
    int at(int i) const { return data[i]; }
    bool empty() const { return data == 0; }
};

static Buffer grow(Buffer b) { return Buffer(b.length() + 1); }

int main() {
    {
        Buffer a(4);
        Buffer b(a);
        if (live != 2 || b.at(3) != 9)
            return 1;
        Buffer c(move(a));
        if (!a.empty() || c.at(2) != 4 || live != 2)
            return 2;
        b = b;
        if (b.at(3) != 9 || live != 2)
            return 3;
        // a was emptied above, so nothing is freed and the new copy raises live from 2 to 3.
        a = c;
        if (a.length() != 4 || a.at(1) != 1 || live != 3)
            return 4;
        c = move(c);
        if (c.empty() || c.at(3) != 9)
            return 5;
        // c's storage passes to grow's parameter and is freed with it; d holds a new buffer of 4 +
        // 1 elements, the last being 4 * 4.
        Buffer d = grow(move(c));
        if (d.length() != 5 || d.at(4) != 16 || !c.empty())
            return 6;
    }
    if (live != 0)
        return 7;
    return 0;
}
