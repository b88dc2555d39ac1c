// An exception in the middle of a full expression: the temporaries already built in it are
// destroyed, last first, those of operands not yet reached are never built, an object bound to
// a const reference lives until its block is left by the throw (after a later local), and a
// temporary built on one arm of a conditional is destroyed only when that arm was taken.
static int order[16];
static int events;
static int live;
static int fives;      // objects with id 5 alive now
static int fivesAtSix; // ... when the object with id 6 ends

struct Tmp {
    int id;
    Tmp(int i) : id(i) {
        ++live;
        fives += id == 5;
        order[events++ & 15] = id;
    }
    Tmp(const Tmp &o) : id(o.id) {
        ++live;
        fives += id == 5;
    }
    ~Tmp() {
        --live;
        fives -= id == 5;
        if (id == 6)
            fivesAtSix = fives;
        order[events++ & 15] = -id;
    }
    int value() const { return id; }
};

static int fail(int at, int when) {
    if (at == when)
        throw at;
    return at;
}

// The comma operator fixes the order in which the temporaries are built; all of them live to
// the end of the full expression.
static int nested(int when) {
    int r = 0;
    return (r = Tmp(1).value(), r += Tmp(fail(2, when) * 10).value(), r + fail(3, when));
}

// The outer block's only object to destroy is the one the reference is bound to.
static int bound(int when) {
    const Tmp &keep = Tmp(5);
    {
        Tmp local(6);
        fail(6, when);
    }
    return keep.value() + fail(7, when);
}

static int chosen(bool left, int when) {
    int r = 0;
    return (r = (left ? Tmp(8) : Tmp(9)).value(), r + fail(4, when));
}

int main() {
    // Normal run: both temporaries end after the full expression, the last built first.
    events = 0;
    if (nested(0) != 1 + 20 + 3 || live != 0)
        return 1;
    if (events != 4 || order[0] != 1 || order[1] != 20 || order[2] != -20 || order[3] != -1)
        return 2;
    // The throw from the second temporary's own operand: the first one ends, the second is never
    // built.
    events = 0;
    try {
        nested(2);
        return 3;
    } catch (int e) {
        if (e != 2 || live != 0 || events != 2 || order[0] != 1 || order[1] != -1)
            return 4;
    }
    // Thrown after both are built: each ends once, the last built first.
    events = 0;
    try {
        nested(3);
        return 5;
    } catch (int e) {
        if (e != 3 || live != 0 || events != 4 || order[2] != -20 || order[3] != -1)
            return 6;
    }
    // The object the reference is bound to outlives the later local; both end by a throw from
    // the inner block or from the outer one.
    for (int when = 6; when <= 7; ++when) {
        fivesAtSix = 0;
        try {
            bound(when);
            return 7;
        } catch (int e) {
            if (e != when || live != 0 || fives != 0)
                return 8;
            if (fivesAtSix != 1)
                return 9;
        }
    }
    // A normal return leaves nothing behind for a later throw to destroy.
    if (bound(0) != 5 + 7 || live != 0)
        return 10;
    try {
        nested(3);
        return 11;
    } catch (int e) {
        if (e != 3 || live != 0)
            return 12;
    }
    // Only the arm taken builds its temporary, and only that one ends.
    events = 0;
    try {
        chosen(false, 4);
        return 13;
    } catch (int e) {
        if (e != 4 || live != 0 || events != 2 || order[0] != 9 || order[1] != -9)
            return 14;
    }
    events = 0;
    if (chosen(true, 0) != 8 + 4 || live != 0 || order[0] != 8 || order[1] != -8)
        return 15;
    return 0;
}
