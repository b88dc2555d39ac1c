// Rvalue references and move semantics: a class with a move constructor and move assignment
// takes the resources of temporaries and of objects cast to rvalues, and overloads on lvalue
// and rvalue references choose by the argument's value category.
extern "C" void *malloc(unsigned);
extern "C" void free(void *);

template <class T> T &&move(T &t) { return static_cast<T &&>(t); }

static int copies, moves;

struct Buffer {
    int *data;
    int size;
    Buffer(int n) : data(static_cast<int *>(malloc(n * sizeof(int)))), size(n) {
        for (int i = 0; i < n; ++i)
            data[i] = i;
    }
    Buffer(const Buffer &o) : data(static_cast<int *>(malloc(o.size * sizeof(int)))), size(o.size) {
        ++copies;
        for (int i = 0; i < size; ++i)
            data[i] = o.data[i];
    }
    Buffer(Buffer &&o) : data(o.data), size(o.size) {
        ++moves;
        o.data = nullptr;
        o.size = 0;
    }
    Buffer &operator=(Buffer &&o) {
        if (this != &o) {
            free(data);
            data = o.data;
            size = o.size;
            o.data = nullptr;
            o.size = 0;
            ++moves;
        }
        return *this;
    }
    ~Buffer() { free(data); }
};

static Buffer make(int n) { return Buffer(n); }
static int kind(const Buffer &) { return 1; }
static int kind(Buffer &&) { return 2; }

int main() {
    Buffer a(4);
    Buffer b(a);
    if (copies != 1 || b.data == a.data)
        return 1;
    Buffer c(move(a));
    if (moves != 1 || a.data != nullptr || c.size != 4 || c.data[3] != 3)
        return 2;
    Buffer d(1);
    d = make(6);
    if (d.size != 6 || d.data[5] != 5)
        return 3;
    if (kind(b) != 1 || kind(make(2)) != 2 || kind(move(b)) != 2)
        return 4;
    int x = 5;
    int &&r = x + 1;
    r += 1;
    if (r != 7 || copies != 1)
        return 5;
    return 0;
}
