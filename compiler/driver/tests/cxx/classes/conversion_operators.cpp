// Conversion functions: to a built-in type in arithmetic and conditions, to a pointer, to another
// class, an explicit one that only a cast or a condition may use, and one that is const so that a
// const object can be converted.
struct Meters {
    int value;
    explicit Meters(int v) : value(v) {}
};

class Length {
    int millimetres;

public:
    Length(int mm) : millimetres(mm) {}
    operator int() const { return millimetres; }
    operator Meters() const { return Meters(millimetres / 1000); }
};

class Handle {
    int *target;

public:
    explicit Handle(int *p) : target(p) {}
    explicit operator bool() const { return target != 0; }
    operator int *() const { return target; }
};

struct Celsius {
    double degrees;
    Celsius(double d) : degrees(d) {}
    operator double() const { return degrees; }
};

static int metres(Meters m) { return m.value; }
static int takesInt(int v) { return v + 1; }

int main() {
    Length l(2500);
    int mm = l;
    if (mm != 2500 || l + 500 != 3000 || takesInt(l) != 2501)
        return 1;
    if (metres(l) != 2)
        return 2;
    const Length k(7000);
    Meters viaFunction = k;
    if (viaFunction.value != 7 || static_cast<int>(k) != 7000)
        return 3;
    int x = 5;
    Handle h(&x), none(0);
    if (!h || none)
        return 4;
    int *p = h;
    *p = 9;
    if (x != 9 || static_cast<bool>(none))
        return 5;
    bool truth = static_cast<bool>(h) && !static_cast<bool>(none);
    if (!truth)
        return 6;
    Celsius c(21.5);
    double twice = c * 2;
    if (twice != 43.0 || (c > 20 ? 1 : 0) != 1)
        return 7;
    return 0;
}
