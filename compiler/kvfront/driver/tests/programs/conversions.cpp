/* Conversion functions, converting constructors, member and comma operator functions, and
   pointers between derived and base classes. */
struct Meters {
    int m;
    operator int() const { return m; }
};

struct Flag {
    int on;
    operator bool() const { return on != 0; }
};

struct Celsius {
    int c;
    Celsius(int v) { c = v; }
};

int warmer(Celsius t) { return t.c + 1; }

struct Vec {
    int x, y;
    int operator*(Vec o) const { return x * o.x + y * o.y; }
    int operator-() const { return -(x + y); }
    int operator,(int k) const { return x * k; }
};

struct Tag {
    int id;
};

// Vec follows Tag, so converting between Point and Vec pointers normally shifts the address.
struct Point : Tag, Vec {
    int z;
};

int dot(Vec *v, Vec *w) { return *v * *w; }

Vec *asVec(Point *p) { return p; }

// Both types are complete here, so the cast undoes the shift made by asVec. The argument must
// point to the Vec inside a Point.
Point *asPoint(Vec *v) { return (Point *)v; }

int main() {
    Meters len;
    Flag yes, no;
    Point p;
    int total;
    len.m = 5;
    yes.on = 1;
    no.on = 0;
    p.id = 9;
    p.x = 2;
    p.y = 3;
    p.z = 4;
    total = len + 1;                    /* 6 */
    total += !no + (yes && !no);        /* 8 */
    // The 10 becomes a Celsius through its constructor, and warmer returns 11.
    total += warmer(10);                /* 19 */
    total += dot(asVec(&p), asVec(&p)); /* 32 */
    total += -p;                        /* 27 */
    // The member comma operator is chosen, giving 2 * 2 = 4; the built-in comma would give 2.
    total += (p, 2);                    /* 31 */
    total += asPoint(asVec(&p))->z;     /* 35 */
    // A null Point must convert to a null Vec, without the shift.
    total += asVec((Point *)0) == 0;    /* 36 */
    return total == 36 ? 0 : 1;
}
