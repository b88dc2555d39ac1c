// Copy assignment through a hierarchy: the implicit assignment calls the bases'
// and members' user-written assignments in order, a user-written derived
// assignment that calls the base's explicitly, chained assignment returning a
// reference, and assignment of arrays of objects inside a class.
static char trace[40];
static int at;

struct Named {
    char name;
    Named(char n = '?') : name(n) {}
    Named &operator=(const Named &o) {
        trace[at++] = o.name;
        name = o.name;
        return *this;
    }
};

struct Base {
    Named b;
    Base() : b('B') {}
};

struct Derived : Base {
    Named items[2];
    Named last;
    Derived() : last('L') {
        items[0] = Named('0');
        items[1] = Named('1');
        at = 0;
    }
};

struct Manual : Base {
    int extra;
    Manual() : extra(0) {}
    Manual &operator=(const Manual &o) {
        Base::operator=(o);
        extra = o.extra + 1;
        return *this;
    }
};

int main() {
    Derived a, b;
    a.last.name = 'Z';
    b = a;
    trace[at] = 0;
    if (at != 4 || trace[0] != 'B' || trace[1] != '0' || trace[2] != '1' || trace[3] != 'Z')
        return 1;
    if (b.last.name != 'Z')
        return 2;
    at = 0;
    Manual m, n, k;
    m.extra = 5;
    k = n = m;
    if (n.extra != 6 || k.extra != 7 || at != 2)
        return 3;
    Derived &self = (b = b);
    if (&self != &b)
        return 4;
    return 0;
}
