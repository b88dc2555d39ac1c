// Conversions and uses of pointers to members beyond taking and applying them: a base's member
// pointer converted to the derived class implicitly and back with static_cast, an overloaded
// member chosen by the pointer's type, a virtual member reached through a second base, member
// pointers kept in a structure and copied with it, a pointer to an array member, null member
// function pointers, and ->* applied to the result of a call.
struct Base {
    int id;
    int values[3];
    Base() : id(7) {
        values[0] = 10;
        values[1] = 20;
        values[2] = 30;
    }
    int scaled(int f) const { return id * f; }
    int scaled(int f, int g) const { return id * f + g; }
};
struct Pad {
    int pad[3];
    virtual int which() const { return 1; }
};
struct Derived : Pad, Base {
    int extra;
    Derived() : extra(99) {}
    int which() const { return 2; }
};

struct Binding {
    int Base::*field;
    int (Base::*method)(int) const;
};

static Derived shared;
static Derived *get() { return &shared; }

int main() {
    int Derived::*viaDerived = &Base::id;
    Derived d;
    if (d.*viaDerived != 7)
        return 1;
    int Base::*back = static_cast<int Base::*>(&Derived::id);
    Base &asBase = d;
    if (asBase.*back != 7 || back != &Base::id)
        return 2;

    int (Base::*one)(int) const = &Base::scaled;
    int (Base::*two)(int, int) const = &Base::scaled;
    if ((d.*one)(3) != 21 || (asBase.*two)(2, 5) != 19)
        return 3;
    int (Derived::*inDerived)(int) const = one;
    if ((d.*inDerived)(2) != 14)
        return 4;

    int (Pad::*virt)() const = &Pad::which;
    int (Derived::*virtDerived)() const = virt;
    Pad &asPad = d;
    if ((asPad.*virt)() != 2 || (d.*virtDerived)() != 2)
        return 5;

    Binding b = {&Base::id, &Base::scaled};
    Binding copy = b;
    copy.field = 0;
    if (d.*(b.field) != 7 || copy.field != 0 || (d.*(copy.method))(10) != 70)
        return 6;

    int(Base::*row)[3] = &Base::values;
    if ((d.*row)[2] != 30 || (asBase.*row)[0] != 10)
        return 7;

    int (Base::*none)(int) const = 0;
    if (none != 0 || one == 0 || !(none == 0))
        return 8;
    none = one;
    if (none != one || (get()->*none)(1) != 7)
        return 9;

    get()->*viaDerived = 40;
    if (shared.id != 40 || (get()->*inDerived)(2) != 80 || (get()->*virtDerived)() != 2)
        return 10;
    return 0;
}
