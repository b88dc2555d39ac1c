/* Class values met in real code: a copy constructor beside a conversion function, an extern
   object defined later, qualified members named inside member functions, an assignment to an
   operator function's class result, and a reference to a function. Each destructor runs once
   for each object built. */

int live = 0;

struct Count {
    int v;
    Count(int k) : v(k) { ++live; }
    Count(const Count &o) : v(o.v) { ++live; }
    ~Count() { --live; }
    operator int() const { return v; }
};

Count twice(Count c) { return Count(c.v * 2); }

Count operator+(const Count &a, int k) { return Count(a.v + k); }

extern Count shared;

struct Meter {
    int x;
    static int made;
    int get() { return Meter::x; }
    int total() { return Meter::made + Meter::x; }
};

int Meter::made = 4;

typedef int Step(int);

int next(int k) { return k + 1; }

int call(Step &s, int k) { return s(k); }

int run() {
    Count a(3);
    Count b = a;
    int plain = a;
    if (twice(b).v != 6 || plain != 3)
        return 1;
    if (shared.v != 7)
        return 2;
    Meter m = {5};
    if (m.get() != 5 || m.total() != 9)
        return 3;
    int before = live;
    (a + 1) = b;
    if (live != before)
        return 4;
    Step *p = next;
    Step &s = *p;
    if (s(1) != 2 || call(*p, 2) != 3)
        return 5;
    return 0;
}

Count shared(7);

int main() {
    int result = run();
    if (result != 0)
        return result;
    return live == 1 ? 0 : 6;
}
