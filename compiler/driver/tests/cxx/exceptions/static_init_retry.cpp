// A static local whose initialisation throws is not initialised: the next pass through its
// declaration tries again, and once it has succeeded the object is built once and never again.
// The same holds for a static local initialised by a function that throws on its first call, and
// for a static array of objects, whose elements built before the one that throws are destroyed
// at once, the last first.
static int attempts;
static int built;
static int live;

struct Config {
    int value;
    Config(int v) : value(v) {
        ++attempts;
        if (attempts < 3)
            throw attempts;
        ++built;
        ++live;
    }
    ~Config() { --live; }
};

static int instance(int v) {
    static Config config(v);
    return config.value;
}

static int calls;
static int slowStart() {
    if (++calls < 2)
        throw -calls;
    return 40 + calls;
}

static int cached() {
    static int value = slowStart();
    return value;
}

static int made;
static int failAt = 4;
static int lastEnded = -1;
struct Part {
    int id;
    Part() : id(made) {
        if (made == failAt)
            throw 100 + made;
        ++made;
        ++live;
    }
    ~Part() {
        --live;
        lastEnded = id;
    }
};

static int parts() {
    static Part grid[2][3];
    return grid[1][2].id;
}

int main() {
    int caught = 0;
    for (int i = 0; i < 5; ++i) {
        try {
            if (instance(10 + i) != 12)
                return 1;
        } catch (int e) {
            if (e != attempts)
                return 2;
            ++caught;
        }
    }
    // Two failed attempts, one success with the third pass's argument, then no more attempts.
    if (caught != 2 || attempts != 3 || built != 1 || live != 1)
        return 3;

    caught = 0;
    for (int i = 0; i < 4; ++i) {
        try {
            if (cached() != 42)
                return 4;
        } catch (int e) {
            if (e != -1)
                return 5;
            ++caught;
        }
    }
    if (caught != 1 || calls != 2)
        return 6;

    // The fifth element throws: the four built end, the first last; the next pass builds all.
    try {
        parts();
        return 7;
    } catch (int e) {
        if (e != 104 || made != 4 || live != 1 || lastEnded != 0)
            return 8;
    }
    made = 0;
    failAt = -1;
    if (parts() != 5 || parts() != 5 || made != 6 || live != 7)
        return 9;
    return 0;
}
