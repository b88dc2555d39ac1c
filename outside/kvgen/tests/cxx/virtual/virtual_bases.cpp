// Virtual functions with a virtual base: a diamond whose two sides share one base part, a
// function of the shared base overridden on one side and called through every path, and the
// shared base's data reached through both sides.

struct Device {
    int id;
    Device() : id(0) {}
    virtual int kind() const { return 1; }
    virtual int power() const { return 10; }
    virtual ~Device() {}
};

struct Input : virtual Device {
    int keys;
    Input() : keys(3) {}
    int kind() const { return 2; }
};

struct Output : virtual Device {
    int lines;
    Output() : lines(5) {}
    int power() const { return 20; }
};

struct Terminal : Input, Output {
    Terminal() { id = 9; }
    int power() const { return Output::power() + keys; }
};

int kindOf(Device *d) { return d->kind(); }
int powerOf(const Device &d) { return d.power(); }

int main() {
    Terminal t;
    Input *in = &t;
    Output *out = &t;
    Device *dev = &t;
    if (kindOf(dev) != 2 || kindOf(in) != 2 || kindOf(out) != 2)
        return 1;
    if (powerOf(t) != 23 || out->power() != 23 || in->power() != 23)
        return 2;
    if (in->id != 9 || out->id != 9 || dev->id != 9)
        return 3;
    in->id = 4;
    if (out->id != 4)
        return 4;
    Output o;
    if (powerOf(o) != 20 || kindOf(&o) != 1)
        return 5;
    Terminal copy = t;
    Device *cd = &copy;
    if (cd->kind() != 2 || powerOf(copy) != 23 || cd->id != 4)
        return 7;
    Device *made = new Terminal;
    int p = made->power();
    delete made;
    if (p != 23)
        return 6;
    return 0;
}
