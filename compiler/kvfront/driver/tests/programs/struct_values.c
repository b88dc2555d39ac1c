/* Structures and unions by value: assignment, arguments and results, nested structures and
   arrays inside them, a member of a returned structure, calls through a function pointer and
   structures passed to a variadic function. */
struct point {
    int x, y;
};

struct box {
    struct point low, high;
    int tags[3];
    char name[6];
};

union number {
    int i;
    unsigned u;
    char bytes[4];
};

struct point make_point(int x, int y) {
    struct point p;
    p.x = x;
    p.y = y;
    return p;
}

struct point add(struct point a, struct point b) {
    a.x += b.x;
    a.y += b.y;
    return a;
}

struct box grow(struct box b, int by) {
    b.high = add(b.high, make_point(by, by));
    b.tags[2] = by;
    return b;
}

int area(struct box b) { return (b.high.x - b.low.x) * (b.high.y - b.low.y); }

union number twice(union number n) {
    n.i = n.i * 2;
    return n;
}

/* The structures after the count are copied into the call's argument block. */
int count_points(int count, ...) { return count; }

struct point (*maker)(int, int) = make_point;

int main(void) {
    struct point a, b, c;
    struct box box, other;
    union number n, m;
    a = make_point(1, 2);
    b = a;
    c = b = add(a, b);
    if (a.x != 1 || b.y != 4 || c.x != 2)
        return 1;
    if (make_point(7, 8).y != 8 || add(a, c).x != 3)
        return 2;
    box.low = make_point(0, 0);
    box.high = maker(2, 3);
    box.tags[0] = box.tags[1] = box.tags[2] = 0;
    box.name[0] = 'b';
    box.name[1] = 0;
    other = grow(box, 2);
    if (area(box) != 6 || area(other) != 20 || other.tags[2] != 2 || other.name[0] != 'b')
        return 3;
    if (grow(other, 1).high.y != 6 || box.high.y != 3)
        return 4;
    n.i = 21;
    m = twice(n);
    if (m.i != 42 || n.i != 21)
        return 5;
    if (count_points(2, a, make_point(3, 4)) != 2)
        return 6;
    {
        struct point *p = &c;
        *p = make_point(9, 9);
        a = *p;
        if (a.x != 9 || c.y != 9)
            return 7;
    }
    return 0;
}
