// Braced lists as arguments for class parameters passed by value and by
// reference, returned from a function, and a class named before a braced list
// (T{a, b}) assigned to an object: an aggregate takes the elements as its
// members, any other class as the arguments of its constructor.
struct Point {
    int x, y;
};

struct Size {
    int w, h;
    Size(int a, int b) : w(a), h(b) {}
};

static int area(Size s) { return s.w * s.h; }
static int manhattan(Point p) { return p.x + p.y; }
static int perimeter(const Size &s) { return 2 * (s.w + s.h); }
static Point origin() { return {0, 0}; }
static Size unit() { return {1, 1}; }

int main() {
    if (area({3, 4}) != 12)
        return 1;
    if (manhattan({5, 6}) != 11)
        return 2;
    if (perimeter({2, 3}) != 10)
        return 3;
    Point o = origin();
    Size u = unit();
    if (o.x != 0 || o.y != 0 || u.w != 1 || u.h != 1)
        return 4;
    Point p = {1, 2};
    p = Point{7, 8};
    u = Size{2, 5};
    if (p.x != 7 || p.y != 8 || area(u) != 10)
        return 5;
    return 0;
}
