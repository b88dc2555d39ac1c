// Fails on kvcc at every level: error 0425 "Syntax error in expression before '...'"
// at each pack expansion in a call or braced list (off in every dialect of kvcpp).

// Forwarding a pack: a wrapper passes its whole pack on to another function, to a constructor
// through placement new, and with each element transformed by a function call in the expansion.
typedef decltype(sizeof(0)) Size;
inline void *operator new(Size, void *where) { return where; }

static int add3(int a, int b, int c) { return a * 100 + b * 10 + c; }
template <class... T> int forward(T... args) { return add3(args...); }
template <class T> T doubled(T v) { return v * 2; }
template <class... T> int forwardDoubled(T... args) { return add3(doubled(args)...); }

struct Point {
    int x, y, z;
    Point(int a, int b, int c) : x(a), y(b), z(c) {}
};
template <class T, class... A> T *build(void *place, A... args) { return new (place) T(args...); }

template <class F, class... A> int invoke(F f, A... args) { return f(args...); }

int main() {
    if (forward(1, 2, 3) != 123)
        return 1;
    if (forwardDoubled(1, 2, 3) != 246)
        return 2;
    long storage[4];
    Point *p = build<Point>(storage, 7, 8, 9);
    if (p->x != 7 || p->y != 8 || p->z != 9)
        return 3;
    if (invoke(add3, 4, 5, 6) != 456)
        return 4;
    return 0;
}
