// Leaving blocks of functions made from templates: a return from a nested block, from a try
// block and from a handler, and break and continue out of blocks in a loop, destroy the objects
// of every block they leave, outer ones included, in a function template, a member function of
// a class template and a member template, with exceptions passing through them as well.
static int live;
static int order[8];
static int ended;

struct Guard {
    int id;
    explicit Guard(int i) : id(i) { ++live; }
    ~Guard() {
        --live;
        order[ended++ & 7] = id;
    }
};

template <typename T> T fromNested(T x) {
    Guard outer(1);
    {
        Guard inner(2);
        if (x > 0)
            return x;
    }
    return -x;
}

template <typename T> T fromTry(T x) {
    Guard outer(1);
    try {
        Guard body(2);
        if (x < 0)
            throw x;
        return x * 2;
    } catch (T e) {
        Guard handler(3);
        return e * 3;
    }
}

template <typename T> T loop(T n) {
    Guard outer(1);
    T sum = 0;
    for (T i = 0; i < n; ++i) {
        Guard each(2);
        if (i % 2)
            continue;
        if (i > 4)
            break;
        sum += i;
    }
    return sum;
}

template <typename T> struct Box {
    T value;
    explicit Box(T v) : value(v) {}
    T checked() const {
        Guard outer(1);
        {
            Guard inner(2);
            if (value < 0)
                throw value;
            if (value == 0)
                return 100;
        }
        return value;
    }
    template <typename U> U scaled(U by) const {
        Guard outer(1);
        try {
            return U(checked()) * by;
        } catch (T) {
            return U(-1);
        }
    }
};

int main() {
    ended = 0;
    if (fromNested(5) != 5 || live != 0 || ended != 2 || order[0] != 2 || order[1] != 1)
        return 1;
    if (fromNested(-5) != 5 || live != 0)
        return 2;
    ended = 0;
    if (fromTry(4) != 8 || live != 0 || ended != 2 || order[0] != 2 || order[1] != 1)
        return 3;
    ended = 0;
    if (fromTry(-4) != -12 || live != 0 || ended != 3)
        return 4;
    if (order[0] != 2 || order[1] != 3 || order[2] != 1)
        return 5;
    if (loop(9) != 0 + 2 + 4 || live != 0)
        return 6;
    Box<int> zero(0), seven(7), negative(-2);
    if (zero.checked() != 100 || seven.checked() != 7 || live != 0)
        return 7;
    try {
        negative.checked();
        return 8;
    } catch (int e) {
        if (e != -2 || live != 0)
            return 9;
    }
    if (seven.scaled(3L) != 21L || negative.scaled(3L) != -1L || live != 0)
        return 10;
    return 0;
}
