// Pointers to data members: taking, comparing and applying them with .* and ->*, choosing one at
// run time, a pointer to a base's member used on a derived object, and a null one.
struct Point {
    int x, y, z;
};

struct Base {
    int tag;
};
struct Derived : Base {
    int own;
};

static int sum(const Point *points, int n, int Point::*field) {
    int s = 0;
    for (int i = 0; i < n; ++i)
        s += points[i].*field;
    return s;
}

int main() {
    Point points[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    int Point::*px = &Point::x;
    int Point::*pz = &Point::z;
    if (sum(points, 3, px) != 12 || sum(points, 3, pz) != 18)
        return 1;
    Point *p = &points[1];
    p->*pz = 60;
    if (points[1].z != 60 || points[0].*pz != 3)
        return 2;
    int Point::*fields[] = {&Point::x, &Point::y, &Point::z};
    int total = 0;
    for (int i = 0; i < 3; ++i)
        total += points[2].*fields[i];
    if (total != 24)
        return 3;
    if (px == pz || px != fields[0])
        return 4;
    int Point::*none = 0;
    if (none != 0 || !(px != 0))
        return 5;
    int Derived::*viaBase = &Base::tag;
    Derived d;
    d.tag = 11;
    d.own = 12;
    if (d.*viaBase != 11)
        return 6;
    int Derived::*own = &Derived::own;
    Derived *dp = &d;
    dp->*own += 1;
    if (d.own != 13)
        return 7;
    return 0;
}
