/* Local objects built by their constructors and destroyed when their blocks end or are left,
   and virtual calls on objects that an expression computes. */
int destroyed;

struct Counter {
    int step;
    Counter(int s) { step = s; }
    ~Counter() { destroyed += step; }
};

struct Pair {
    int a, b;
    Pair(int x, int y) { a = x; b = y; }
    Pair(int x) { a = b = x; }
    int sum() const { return a + b; }
};

struct Holder {
    Counter counter;
    int extra;
    Holder() : counter(100), extra(1) {}
};

struct Shape {
    int size;
    Shape() { size = 1; }
    virtual int area() const { return size; }
};

int pairs() {
    Pair p(1, 2);
    Pair q = 5;
    return p.sum() + q.sum();
}

int loops(int n) {
    int i;
    for (i = 0; i < n; i++) {
        Counter c(1);
        if (i == 2)
            break;
    }
    {
        Holder h;
        if (h.extra == 1)
            return i;
    }
    return -1;
}

int areas(Shape **shapes, int count) {
    int total = 0;
    for (int i = 0; i < count; i++)
        total += shapes[i]->area();
    return total;
}

int main() {
    Shape small, large;
    Shape *shapes[2];
    large.size = 9;
    shapes[0] = &small;
    shapes[1] = &large;
    if (pairs() != 13 || loops(5) != 2 || destroyed != 103 || areas(shapes, 2) != 10)
        return 1;
    return 0;
}
