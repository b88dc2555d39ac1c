// A ring buffer template: a fixed capacity given as a template argument, push and pop at either
// end, indexing from the oldest element, overwrite of the oldest element when full, and
// instances for int, for a structure and for a class with a constructor and a destructor whose
// live count must return to zero.

int alive = 0;

template <class T, int N> class Ring {
public:
    Ring() : first(0), count(0) {}
    bool empty() const { return count == 0; }
    bool full() const { return count == N; }
    int size() const { return count; }
    int capacity() const { return N; }
    // Adds at the back; a full ring drops its oldest element.
    void push(const T &value) {
        if (full()) {
            first = next(first);
            --count;
        }
        items[wrap(first + count)] = value;
        ++count;
    }
    void pushFront(const T &value) {
        if (full())
            --count;
        first = first == 0 ? N - 1 : first - 1;
        items[first] = value;
        ++count;
    }
    T pop() {
        T value = items[first];
        first = next(first);
        --count;
        return value;
    }
    T popBack() {
        --count;
        return items[wrap(first + count)];
    }
    T &operator[](int i) { return items[wrap(first + i)]; }
    const T &back() const { return items[wrap(first + count - 1)]; }

private:
    static int next(int i) { return i + 1 == N ? 0 : i + 1; }
    static int wrap(int i) { return i >= N ? i - N : i; }
    T items[N];
    int first, count;
};

struct Point {
    int x, y;
};

struct Tracked {
    int v;
    Tracked() : v(0) { ++alive; }
    Tracked(int k) : v(k) { ++alive; }
    Tracked(const Tracked &o) : v(o.v) { ++alive; }
    ~Tracked() { --alive; }
    Tracked &operator=(const Tracked &o) {
        v = o.v;
        return *this;
    }
};

template <class T, int N> int sumOf(Ring<T, N> &r) {
    int s = 0;
    for (int i = 0; i < r.size(); i++)
        s += r[i];
    return s;
}

int main() {
    Ring<int, 4> r;
    if (!r.empty() || r.capacity() != 4)
        return 1;
    for (int i = 1; i <= 6; i++)
        r.push(i * 10);
    // 10 and 20 were dropped.
    if (!r.full() || r[0] != 30 || r[3] != 60 || r.back() != 60)
        return 2;
    if (r.pop() != 30 || r.popBack() != 60 || r.size() != 2)
        return 3;
    r.pushFront(5);
    r.push(7);
    if (sumOf(r) != 5 + 40 + 50 + 7 || r[0] != 5)
        return 4;
    r.pushFront(1);
    if (r[0] != 1 || r[3] != 50 || r.size() != 4)
        return 5;
    Ring<Point, 3> points;
    for (int i = 0; i < 5; i++) {
        Point p = {i, i * i};
        points.push(p);
    }
    Point last = points.popBack();
    if (points[0].x != 2 || points[1].y != 9 || last.y != 16)
        return 6;
    {
        Ring<Tracked, 3> tracked;
        if (alive != 3)
            return 7;
        for (int i = 0; i < 4; i++)
            tracked.push(Tracked(i + 1));
        if (tracked[0].v != 2 || tracked[2].v != 4 || alive != 3)
            return 8;
        Tracked t = tracked.pop();
        if (t.v != 2 || alive != 4)
            return 9;
    }
    if (alive != 0)
        return 10;
    return 0;
}
