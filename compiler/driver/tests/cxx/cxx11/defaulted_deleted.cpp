// = default asks for the implicit definition of a special member (which stays trivial where it
// can), = delete removes a function from use: overloads that would convert are refused, so the
// exact one is chosen.
struct Point {
    int x, y;
    Point() = default;
    Point(int a, int b) : x(a), y(b) {}
    Point(const Point &) = default;
    Point &operator=(const Point &) = default;
};

struct OnlyInt {
    int v;
    OnlyInt(int k) : v(k) {}
    OnlyInt(double) = delete;
};

static int count;
struct Counted {
    Counted() { ++count; }
    Counted(const Counted &) = delete;
    ~Counted() = default;
};

static int take(int) { return 1; }
static int take(long) = delete;
static int take(char) { return 3; }

int main() {
    Point p(1, 2);
    Point q;
    q = p;
    Point r(q);
    if (r.x != 1 || r.y != 2)
        return 1;
    Point arr[3] = {Point(1, 1), Point(2, 2), Point(3, 3)};
    if (arr[2].y != 3)
        return 2;
    OnlyInt o(5);
    if (o.v != 5)
        return 3;
    Counted c1, c2;
    if (count != 2)
        return 4;
    if (take(1) != 1 || take('a') != 3)
        return 5;
    return sizeof(Point) == 2 * sizeof(int) ? 0 : 6;
}
