// Pure virtual functions and abstract bases: a pure virtual function may still have a body that
// a qualified call reaches, an abstract class has constructors and data of its own, and an
// interface with several implementations is used only through pointers and references.
struct Counter {
    virtual int next() = 0;
    virtual int reset() = 0;
    virtual ~Counter() = 0;
};
Counter::~Counter() {}
int Counter::reset() { return -1; }

struct Stepper : Counter {
    int value, step;
    Stepper(int start, int s) : value(start), step(s) {}
    int next() { return value += step; }
    int reset() {
        value = 0;
        return Counter::reset();
    }
};

struct Named {
    const char *name;
    explicit Named(const char *n) : name(n) {}
    virtual int weight() const = 0;
    int length() const {
        int n = 0;
        while (name[n] != 0)
            ++n;
        return n;
    }
};

struct Doubling : Counter, Named {
    int value;
    Doubling() : Named("double"), value(1) {}
    int next() { return value *= 2; }
    int reset() { return value = 1; }
    int weight() const { return length() * value; }
};

static int drive(Counter &c, int times) {
    int last = 0;
    for (int i = 0; i < times; ++i)
        last = c.next();
    return last;
}

int main() {
    Stepper s(10, 3);
    if (drive(s, 4) != 22)
        return 1;
    if (s.reset() != -1 || s.value != 0)
        return 2;
    Doubling d;
    if (drive(d, 5) != 32)
        return 3;
    const Named &n = d;
    if (n.weight() != 6 * 32)
        return 4;
    Counter *all[] = {&s, &d};
    int sum = 0;
    for (int i = 0; i < 2; ++i)
        sum += all[i]->reset();
    if (sum != 0 || d.value != 1)
        return 5;
    return 0;
}
