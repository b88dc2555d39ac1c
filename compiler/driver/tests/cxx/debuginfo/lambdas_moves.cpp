// Lambdas capturing by value and by reference, passed to function templates, one inside a member of
// a class template, and a class moved through rvalue-reference parameters.
struct Buffer {
    int size;
    int moves;
    explicit Buffer(int n) : size(n), moves(0) {}
    Buffer(Buffer &&other) : size(other.size), moves(other.moves + 1) { other.size = 0; }
    Buffer &operator=(Buffer &&other) {
        size = other.size;
        moves = other.moves + 1;
        other.size = 0;
        return *this;
    }
};

static Buffer take(Buffer &&b) { return static_cast<Buffer &&>(b); }

template <class T> struct Accumulator {
    T sum;
    template <class F> void each(int n, F f) {
        for (int i = 0; i < n; ++i)
            sum += f(i);
    }
    T squares(int n) {
        each(n, [](int i) { return T(i * i); });
        return sum;
    }
};

template <class F> static int twice(F f) { return f(1) + f(2); }

int main() {
    int base = 10;
    int calls = 0;
    if (twice([base, &calls](int x) -> int {
            ++calls;
            return x + base;
        }) != 23 ||
        calls != 2)
        return 1;
    Accumulator<int> acc = {0};
    if (acc.squares(4) != 14)
        return 2;
    Buffer a(8);
    Buffer b = take(static_cast<Buffer &&>(a));
    if (b.size != 8 || a.size != 0 || b.moves < 1)
        return 3;
    Buffer c(1);
    c = static_cast<Buffer &&>(b);
    return c.size == 8 && b.size == 0 ? 0 : 4;
}
