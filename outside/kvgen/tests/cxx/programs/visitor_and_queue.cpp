// The visitor pattern: double dispatch through two virtual calls, visitors that keep state, a
// const visitor, and an event queue of handlers in a fixed array, each a class template instance
// with a virtual handle, run in priority order.

struct Circle;
struct Rect;

struct Visitor {
    virtual ~Visitor() {}
    virtual void visit(const Circle &c) = 0;
    virtual void visit(const Rect &r) = 0;
};

struct Shape {
    virtual ~Shape() {}
    virtual void accept(Visitor &v) const = 0;
};

struct Circle : Shape {
    int r;
    Circle(int k) : r(k) {}
    void accept(Visitor &v) const { v.visit(*this); }
};

struct Rect : Shape {
    int w, h;
    Rect(int a, int b) : w(a), h(b) {}
    void accept(Visitor &v) const { v.visit(*this); }
};

struct AreaSum : Visitor {
    int total;
    AreaSum() : total(0) {}
    void visit(const Circle &c) { total += 3 * c.r * c.r; }
    void visit(const Rect &r) { total += r.w * r.h; }
};

struct Counter : Visitor {
    int circles, rects;
    Counter() : circles(0), rects(0) {}
    void visit(const Circle &) { ++circles; }
    void visit(const Rect &) { ++rects; }
};

struct Handler {
    int priority;
    Handler(int p) : priority(p) {}
    virtual ~Handler() {}
    virtual int handle(int event) = 0;
};

template <int Factor> struct Scale : Handler {
    Scale(int p) : Handler(p) {}
    int handle(int event) { return event * Factor; }
};

struct Offset : Handler {
    int by;
    Offset(int p, int b) : Handler(p), by(b) {}
    int handle(int event) { return event + by; }
};

int runQueue(Handler **hs, int n, int event) {
    // Selection by priority, highest first.
    for (int done = 0; done < n; done++) {
        int best = -1;
        for (int i = 0; i < n; i++)
            if (hs[i] != 0 && (best < 0 || hs[i]->priority > hs[best]->priority))
                best = i;
        event = hs[best]->handle(event);
        hs[best] = 0;
    }
    return event;
}

int main() {
    Circle c1(1), c2(2);
    Rect r1(2, 3);
    const Shape *shapes[3] = {&c1, &r1, &c2};
    AreaSum area;
    Counter count;
    for (int i = 0; i < 3; i++) {
        shapes[i]->accept(area);
        shapes[i]->accept(count);
    }
    if (area.total != 3 + 6 + 12 || count.circles != 2 || count.rects != 1)
        return 1;
    Scale<2> doubler(5);
    Scale<10> tenfold(1);
    Offset plus(3, 7);
    Handler *queue[3] = {&tenfold, &doubler, &plus};
    // doubler (5), then plus (3), then tenfold (1).
    if (runQueue(queue, 3, 4) != (4 * 2 + 7) * 10)
        return 2;
    return 0;
}
