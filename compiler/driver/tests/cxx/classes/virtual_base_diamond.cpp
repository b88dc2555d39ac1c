// A diamond with a virtual base: the base is shared, constructed once by the most derived class
// (whose initialiser wins), reached the same from both sides, and its virtual functions have one
// final overrider.
static int baseCtors;

struct Root {
    int value;
    Root(int v = -1) : value(v) { ++baseCtors; }
    virtual int who() const { return 0; }
    virtual ~Root() {}
};
struct Left : virtual Root {
    int l;
    Left() : Root(10), l(1) {}
    int leftValue() const { return value; }
};
struct Right : virtual Root {
    int r;
    Right() : Root(20), r(2) {}
    int who() const { return 2; }
    void set(int v) { value = v; }
};
struct Bottom : Left, Right {
    Bottom() : Root(30) {}
};
struct Shallow : Left {};

static int read(const Root &r) { return r.value; }

int main() {
    Bottom b;
    if (baseCtors != 1 || b.value != 30)
        return 1;
    Left &l = b;
    Right &r = b;
    Root *viaLeft = &l;
    Root *viaRight = &r;
    if (viaLeft != viaRight)
        return 2;
    r.set(42);
    if (l.leftValue() != 42 || read(b) != 42)
        return 3;
    if (viaLeft->who() != 2 || l.who() != 2)
        return 4;
    if (b.l != 1 || b.r != 2)
        return 5;
    Shallow s;
    if (baseCtors != 2 || s.value != -1 || s.who() != 0)
        return 6;
    Left alone;
    if (alone.value != 10 || alone.leftValue() != 10)
        return 7;
    return 0;
}
