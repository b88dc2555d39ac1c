// Temporaries of classes with a virtual base are complete objects: the virtual base is built
// once, by the most derived class, and members read through it are right.
static int baseCtors, dtors;

struct VB {
    int tag;
    VB() : tag(11) { ++baseCtors; }
    VB(int t) : tag(t) { ++baseCtors; }
    virtual ~VB() { ++dtors; }
};

struct V1 : virtual VB {
    int one;
    V1() : one(1) {}
};

struct V2 : virtual VB {
    int two;
    V2() : VB(99), two(2) {}
    V2(int t) : VB(t), two(t + 1) {}
};

struct VD : V1, V2 {
    int d;
    VD() : VB(40), d(4) {}
};

struct Plain : virtual VB {
    int p;
};

static int readV1(V1 v) { return v.tag * 10 + v.one; }
static int readVB(const VB &v) { return v.tag; }

int main() {
    if (readV1(V1()) != 111)
        return 1;
    V1 a = V1();
    if (a.tag != 11 || a.one != 1)
        return 2;
    if (readVB(V2(7)) != 7 || readVB(V2()) != 99)
        return 3;
    if (readVB(VD()) != 40 || VD().tag != 40 || VD().d != 4 || VD().two != 2)
        return 4;
    if (readVB(Plain()) != 11)
        return 5;
    int caught = 0;
    try {
        throw VD();
    } catch (VB &e) {
        caught = e.tag;
    }
    if (caught != 40)
        return 6;
    try {
        throw V2(5);
    } catch (V2 &e) {
        caught = e.tag + e.two;
    }
    if (caught != 11)
        return 7;
    int before = baseCtors;
    {
        VD whole;
        V2 part(3);
        if (baseCtors != before + 2 || whole.tag != 40 || part.tag != 3)
            return 8;
    }
    return 0;
}
