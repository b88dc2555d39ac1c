// A destructor that the unwinding runs may itself throw and catch exceptions, through frames
// with objects of their own that are unwound in turn: the exception being unwound goes on to its
// handler intact, and every object on both paths is destroyed once. The same inside a handler,
// while its exception is still alive.
static int live;
static int innerCaught;
static int depthSeen;

struct Note {
    int id;
    explicit Note(int i) : id(i) { ++live; }
    ~Note() { --live; }
};

struct Failure {
    int code;
    explicit Failure(int c) : code(c) { ++live; }
    Failure(const Failure &o) : code(o.code) { ++live; }
    ~Failure() { --live; }
};

// Throws from the bottom of a recursion; each frame holds a note that the inner unwinding ends.
static int descend(int depth) {
    Note n(depth);
    if (depth == 0)
        throw Failure(100 + live);
    return descend(depth - 1) + 1;
}

struct Guard {
    int depth;
    explicit Guard(int d) : depth(d) { ++live; }
    ~Guard() {
        try {
            descend(depth);
        } catch (const Failure &f) {
            innerCaught += f.code;
            depthSeen = depth;
        }
        --live;
    }
};

static void work(int code) {
    Note before(1);
    Guard g(3);
    Note after(2);
    throw Failure(code);
}

int main() {
    try {
        work(7);
        return 1;
    } catch (const Failure &f) {
        if (f.code != 7)
            return 2;
        // Alive now: only the exception object itself.
        if (live != 1 || depthSeen != 3)
            return 3;
        // The inner exception was thrown with the guard, the note "before", the outer exception
        // and the four notes of the recursion alive.
        if (innerCaught != 100 + 7)
            return 4;
        // Within the handler: a guard ends normally and handles its own exception, thrown with
        // the outer exception, the guard and two notes alive.
        innerCaught = 0;
        { Guard inside(1); }
        if (innerCaught != 100 + 4 || f.code != 7 || live != 1)
            return 5;
    }
    if (live != 0)
        return 6;
    // The same unwinding twice more: nothing is left behind.
    for (int i = 0; i < 2; ++i) {
        innerCaught = 0;
        try {
            work(8 + i);
        } catch (const Failure &f) {
            if (f.code != 8 + i || innerCaught != 107)
                return 7;
        }
    }
    return live == 0 ? 0 : 8;
}
