// Virtual calls made while an object is built and destroyed reach the class whose constructor or
// destructor runs, not the complete object's; a base that calls a pure virtual function of its
// own after construction, and an abstract class used only through pointers.

int trail = 0;

struct Base {
    int made;
    Base() { made = who(); }
    virtual ~Base() { trail = trail * 10 + who(); }
    virtual int who() const { return 1; }
    int again() const { return who(); }
};

struct Middle : Base {
    int seen;
    Middle() { seen = who(); }
    ~Middle() { trail = trail * 10 + who(); }
    int who() const { return 2; }
};

struct Leaf : Middle {
    Leaf() {}
    ~Leaf() { trail = trail * 10 + who(); }
    int who() const { return 3; }
};

struct Task {
    virtual int run(int x) = 0;
    virtual int weight() const { return 1; }
    int runTwice(int x) { return run(run(x)); }
    virtual ~Task() {}
};

struct Doubler : Task {
    int run(int x) { return x * 2; }
};

struct Adder : Task {
    int by;
    Adder(int b) : by(b) {}
    int run(int x) { return x + by; }
    int weight() const { return by; }
};

int main() {
    {
        Leaf l;
        if (l.made != 1 || l.seen != 2 || l.again() != 3)
            return 1;
    }
    if (trail != 321)
        return 2;
    trail = 0;
    Base *p = new Leaf;
    delete p;
    if (trail != 321)
        return 3;
    Doubler d;
    Adder a(5);
    Task *tasks[2] = {&d, &a};
    int value = 1, weights = 0;
    for (int i = 0; i < 2; i++) {
        value = tasks[i]->runTwice(value);
        weights += tasks[i]->weight();
    }
    if (value != 14 || weights != 6)
        return 4;
    Task *t = new Adder(7);
    value = t->run(1);
    delete t;
    if (value != 8)
        return 5;
    return 0;
}
