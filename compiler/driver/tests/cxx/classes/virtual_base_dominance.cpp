// Names found inside members of a class whose virtual base is reached along several paths: a
// function, a data member, a type and a static member redeclared in one intermediate class
// dominate the virtual base's, unqualified and through this, and the dominant function runs on
// its own subobject; a class that names the virtual base directly as well keeps the dominance.
struct Shared {
    int tag;
    int value;
    typedef int Unit;
    Shared() : tag(1), value(5) {}
    int who() const { return 1; }
    int get() const { return value; }
    static int kind() { return 10; }
};

struct Near : virtual Shared {
    int tag;
    int own;
    typedef char Unit;
    Near() : tag(2), own(7) {}
    int who() const { return 20 + own; }
    static int kind() { return 30; }
};

struct Far : virtual Shared {
    int far;
    Far() : far(11) {}
};

struct Joined : Near, Far {
    int total() const { return who() + get() + far; }
    int viaThis() const { return this->who() + this->tag; }
    int ownTag() const { return tag; }
    int unitSize() const { return int(sizeof(Unit)); }
    int kinds() const { return kind(); }
};

struct Again : Joined, virtual Shared {
    int again() const { return who() * 100 + tag * 10 + int(sizeof(Unit)); }
};

int main() {
    Joined j;
    if (j.total() != 27 + 5 + 11)
        return 1;
    if (j.viaThis() != 27 + 2 || j.ownTag() != 2)
        return 2;
    if (j.unitSize() != 1 || j.kinds() != 30 || Joined::kind() != 30)
        return 3;
    // Qualified names still reach the virtual base's members.
    if (j.Shared::who() != 1 || j.Shared::tag != 1 || j.Shared::kind() != 10)
        return 4;
    Far &far = j;
    if (far.who() != 1 || far.tag != 1)
        return 5;
    Again a;
    a.own = 3;
    if (a.again() != 2300 + 20 + 1 || a.who() != 23)
        return 6;
    Shared &s = a;
    s.value = 9;
    if (a.total() != 23 + 9 + 11)
        return 7;
    return 0;
}
