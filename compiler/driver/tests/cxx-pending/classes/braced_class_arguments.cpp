// PENDING: kvcpp stops with "fatal 0245: the initialisation of class objects from braced lists by
// constructors is not available in this build" at "return {1, 1};" for a class with a constructor
// (and for area({3, 4}) with a by-value Size parameter).
//
// Braced lists as arguments for class parameters passed by value and by
// reference, returned from a function, and assigned to an object.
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
    p = {7, 8};
    if (p.x != 7 || p.y != 8)
        return 5;
    return 0;
}
