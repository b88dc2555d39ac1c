// Qualified member calls on an object that holds one base twice: B::f() runs on the subobject
// reached through B (through an object, a pointer and inside a member), keeps the object's
// constness when it chooses among overloads, and calls a virtual function without dispatch.
struct Counter {
    int value;
    Counter() : value(0) {}
    int get() const { return value; }
    int kind() { return 1; }
    int kind() const { return 2; }
    void bump(int by) { value += by; }
    virtual int name() const { return 10; }
    virtual ~Counter() {}
};

struct Red : Counter {
    Red() { value = 2; }
    int name() const { return 20; }
};
struct Blue : Counter {
    Blue() { value = 3; }
    int name() const { return 30; }
};
struct Both : Red, Blue {
    int name() const { return 40; }
    // Inside a member the implicit object takes the qualifier's path too.
    int sum() const { return Red::get() * 10 + Blue::get(); }
    void bumpBlue() { Blue::bump(100); }
};

int main() {
    Both b;
    if (b.Red::get() != 2 || b.Blue::get() != 3)
        return 1;
    Both *p = &b;
    if (p->Blue::get() != 3 || p->Red::get() != 2)
        return 2;
    b.Blue::bump(5);
    p->Red::bump(7);
    if (b.Red::value != 9 || b.Blue::value != 8)
        return 3;
    const Both &cb = b;
    if (b.Blue::kind() != 1 || cb.Blue::kind() != 2 || cb.Red::kind() != 2)
        return 4;
    // A qualified virtual call runs the qualifier's own function.
    if (b.Red::name() != 20 || p->Blue::name() != 30 || b.name() != 40)
        return 5;
    Red &red = b;
    if (red.Counter::name() != 10 || static_cast<Blue *>(p)->Counter::get() != 8)
        return 6;
    if (b.sum() != 98)
        return 7;
    b.bumpBlue();
    if (b.Blue::value != 108 || b.Red::value != 9)
        return 8;
    return 0;
}
