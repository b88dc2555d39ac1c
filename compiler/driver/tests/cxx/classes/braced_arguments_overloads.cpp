// Braced lists as arguments where overloads compete: the overload whose class
// has a constructor taking the elements is chosen (by count and by type), a
// function template given its argument explicitly takes one, a class
// parameter of a constructor takes one (a copy constructor, which could only
// take a whole object, is no candidate), also in a new-expression, and two
// braced arguments in one call each build their own object.
struct Size {
    int w, h;
    Size(int a, int b) : w(a), h(b) {}
};

struct Span {
    int lo, hi;
    double scale;
    Span(int a, int b, double s) : lo(a), hi(b), scale(s) {}
};

static int which(Size) { return 1; }
static int which(Span) { return 2; }

template <class T> static int widthOf(T t) { return t.w; }

struct Canvas {
    Size size;
    Canvas(Size s) : size(s) {}
    int area() const { return size.w * size.h; }
};

static int sum(const Size &a, const Size &b) { return a.w + b.w + a.h + b.h; }

int main() {
    if (which({1, 2}) != 1)
        return 1;
    if (which({1, 2, 0.5}) != 2)
        return 2;
    if (widthOf<Size>({7, 8}) != 7)
        return 3;
    Canvas c({3, 4});
    if (c.area() != 12)
        return 4;
    if (sum({1, 2}, {3, 4}) != 10)
        return 5;
    Canvas *p = new Canvas({2, 5});
    if (p->area() != 10)
        return 6;
    delete p;
    return 0;
}
