// Casts between derived and base classes, class temporaries of classes without constructors and
// static member functions defined outside their class.

struct Base {
    int b;
};

struct Other {
    int o;
};

// Other is the second base, so its part normally starts at a different address from the whole
// object, and casts between the two have to adjust the pointer.
struct Derived : Base, Other {
    int d;
};

struct Shared {
    int s;
};

// Where a virtual base lies depends on the complete object, so reaching Shared from a Virtual
// reference cannot rely on a fixed offset in general.
struct Virtual : virtual Shared {
    int v;
};

struct Plain {
    int p;
};

struct Counted {
    int c;
    ~Counted();
};

int destroyed = 0;

Counted::~Counted() { destroyed = destroyed + 1; }

struct Tally {
    static int made(int k);
    int twice();
    int v;
};

int Tally::made(int k) { return k + 1; }

// The qualified and the plain call name the same static function; with v at 4 the sum is 5 + 5.
int Tally::twice() { return Tally::made(v) + made(v); }

int upAndDown(Derived *derived) {
    Other *other = static_cast<Other *>(derived);
    Derived *back = static_cast<Derived *>(other);
    Other &ref = static_cast<Other &>(*derived);
    Derived &backRef = static_cast<Derived &>(ref);
    void *raw = derived;
    // A void pointer carries no base adjustment, so it must be cast back to the type it was made
    // from, here Derived.
    Derived *fromRaw = static_cast<Derived *>(raw);
    // A null pointer has to stay null; adding the offset of Other to it would give a nonzero
    // address.
    Other *none = static_cast<Other *>(static_cast<Derived *>(0));
    return other->o == 2 && back == derived && &backRef == derived && fromRaw == derived &&
                   none == 0
               ? 0
               : 1;
}

int virtualBase(Virtual &object) {
    Shared &shared = static_cast<Shared &>(object);
    Shared *pointer = static_cast<Shared *>(&object);
    return shared.s == 5 && pointer == &shared ? 0 : 1;
}

int temporaries() {
    Plain plain = Plain();
    plain.p = 3;
    int result = plain.p == 3 ? 0 : 1;
    {
        Counted counted = Counted();
        counted.c = 1;
        result = result + counted.c - 1;
    }
    try {
        // The handler catches by value, so clearing p changes its own object and adds 0 to the
        // result.
        throw Plain();
    } catch (Plain caught) {
        caught.p = 0;
        result = result + caught.p;
    }
    return result;
}

int main() {
    // Each check adds 0 when it holds, so the exit status is 0 only if they all do.
    int failures = 0;
    Derived derived;
    derived.b = 1;
    derived.o = 2;
    derived.d = 3;
    failures = failures + upAndDown(&derived);
    Virtual object;
    object.s = 5;
    object.v = 6;
    failures = failures + virtualBase(object);
    failures = failures + temporaries();
    Tally tally;
    tally.v = 4;
    failures = failures + (tally.twice() == 10 ? 0 : 1) + (Tally::made(1) == 2 ? 0 : 1);
    return failures;
}
