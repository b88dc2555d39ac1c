// A class rvalue bound to a reference to one of its bases (an argument, a local reference, a
// second base that sits at an offset): the reference names the base part of the whole derived
// object, so a cast back to the derived class reads its own members, and the whole object is
// destroyed with its own destructor when the temporary ends (every Derived built is destroyed;
// whether a return copies is the compiler's choice, so copies are counted too).
static int live = 0;

struct Pad {
    int words[3];
    Pad() { words[0] = 11; }
};

struct Base {
    int a;
    Base() : a(1) {}
};

struct Derived : Pad, Base {
    int x;
    Derived(int v) : x(v) {
        a = v + 1;
        ++live;
    }
    Derived(const Derived &o) : Pad(o), Base(o), x(o.x) { ++live; }
    ~Derived() { --live; }
};

Derived make(int v) { return Derived(v); }

int readBack(const Base &b) { return static_cast<const Derived &>(b).x * 100 + b.a; }

int padOf(const Base &b) { return static_cast<const Derived &>(b).words[0]; }

struct Single {
    int s;
};
struct Wider : Single {
    int extra;
};

Wider wider(int v) {
    Wider w;
    w.s = v;
    w.extra = v * 2;
    return w;
}

int extraOf(const Single &s) { return static_cast<const Wider &>(s).extra; }

int main() {
    if (readBack(make(4)) != 405)
        return 1;
    if (padOf(make(6)) != 11)
        return 2;
    if (live != 0)
        return 3;
    {
        const Base &kept = make(9);
        if (live != 1)
            return 4;
        if (kept.a != 10 || static_cast<const Derived &>(kept).x != 9)
            return 5;
    }
    if (live != 0)
        return 6;
    int direct = readBack(Derived(3));
    if (direct != 304 || live != 0)
        return 7;
    if (extraOf(wider(21)) != 42)
        return 8;
    return 0;
}
