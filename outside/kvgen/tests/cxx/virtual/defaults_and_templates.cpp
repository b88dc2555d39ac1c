// Virtual functions with default arguments, a class template with virtual functions whose
// instances are used through pointers, also as the bases of a class and of a class template, a
// virtual function that calls the base's version, objects of a derived class in an array
// reached through pointers to the base one at a time, and virtual calls as the conditions of a
// loop and of a switch.

struct Counter {
    int n;
    Counter() : n(0) {}
    virtual int step(int by = 1) { return n += by; }
    virtual bool done() const { return n >= 10; }
    virtual int mode() const { return 0; }
    virtual ~Counter() {}
};

struct Fast : Counter {
    int step(int by = 5) { return Counter::step(by * 2); }
    int mode() const { return 1; }
};

template <class T> struct Holder {
    T value;
    Holder(T v) : value(v) {}
    virtual T get() const { return value; }
    virtual ~Holder() {}
};

struct Doubled : Holder<int> {
    Doubled(int v) : Holder<int>(v) {}
    int get() const { return Holder<int>::get() * 2; }
};

template <class T> struct Pair : Holder<T> {
    T second;
    Pair(T a, T b) : Holder<T>(a), second(b) {}
    T get() const { return this->value + second; }
};

int drive(Counter &c) {
    int rounds = 0;
    while (!c.done()) {
        switch (c.mode()) {
        case 0:
            c.step();
            break;
        case 1:
            c.step(1);
            break;
        }
        ++rounds;
    }
    return rounds;
}

int main() {
    Counter c;
    Fast f;
    Counter *p = &f;
    if (c.step() != 1 || p->step() != 2 || f.step() != 12)
        return 1;
    Counter a, b;
    Fast g;
    if (drive(a) != 10 || drive(g) != 5 || b.n != 0)
        return 2;
    Holder<int> plain(5);
    Holder<long> wide(6000000000L);
    Holder<int> *h = &plain;
    Holder<long> *w = &wide;
    if (h->get() != 5 || w->get() != 6000000000L)
        return 3;
    Doubled d(21);
    Pair<long> pair(1, 2);
    h = &d;
    w = &pair;
    if (h->get() != 42 || d.value != 21 || w->get() != 3)
        return 5;
    Fast many[3];
    int total = 0;
    for (int i = 0; i < 3; i++) {
        Counter *q = &many[i];
        for (int k = 0; k <= i; k++)
            q->step(1);
        total = total * 10 + many[i].n;
    }
    if (total != 246)
        return 4;
    return 0;
}
