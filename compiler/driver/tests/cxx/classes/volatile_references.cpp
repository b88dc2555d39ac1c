// A reference to a volatile class object binds to it directly: returned from a function, from a
// volatile member function's *this, or bound to a call's result. No copy is made, so the class's
// copy constructor, which cannot take a volatile source, is never asked for.
struct Counter {
    int value;
    Counter() : value(0) {}
    Counter(const Counter &other) : value(other.value + 100) {}
    volatile Counter &operator=(const volatile Counter &other) volatile {
        if (this == &other)
            return *this;
        value = other.value;
        return *this;
    }
    volatile Counter &bump() volatile {
        ++value;
        return *this;
    }
};
struct Plain {
    int a, b;
};

static volatile Counter shared;
static volatile Plain plain;
static volatile Counter &sharedCounter() { return shared; }
static volatile Plain &thePlain() { return plain; }
static const volatile Plain &viaConst(volatile Plain &p) { return p; }

int main() {
    volatile Counter &c = sharedCounter();
    c.bump().bump();
    if (shared.value != 2)
        return 1;
    volatile Counter other;
    other = c;
    if (other.value != 2)
        return 2;
    volatile Plain &p = thePlain();
    p.a = 5;
    if (viaConst(p).a != 5 || &viaConst(p) != &plain)
        return 3;
    volatile Counter &again = sharedCounter().bump();
    if (&again != &shared || again.value != 3)
        return 4;
    return 0;
}
