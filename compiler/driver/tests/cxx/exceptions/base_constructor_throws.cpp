// An exception from a base-class constructor: the bases built before it are destroyed, including
// a virtual base that the most derived class built first, and no member of the derived class is
// built.
static char trace[40];
static int at;
static void mark(char c) { trace[at++] = c; }
static int failing;

struct Virtual {
    Virtual() { mark('V'); }
    ~Virtual() { mark('v'); }
};
struct First : virtual Virtual {
    First() {
        if (failing == 1)
            throw 1;
        mark('F');
    }
    ~First() { mark('f'); }
};
struct Second : virtual Virtual {
    Second() {
        if (failing == 2)
            throw 2;
        mark('S');
    }
    ~Second() { mark('s'); }
};
struct Member {
    Member() { mark('M'); }
    ~Member() { mark('m'); }
};
struct Final : First, Second {
    Member m;
    Final() { mark('X'); }
    ~Final() { mark('x'); }
};

static bool same(const char *a, const char *b) {
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

static int check(int fail, const char *expected) {
    at = 0;
    for (int i = 0; i < 40; ++i)
        trace[i] = 0;
    failing = fail;
    int caught = 0;
    try {
        Final f;
        mark('.');
    } catch (int e) {
        caught = e;
    }
    if (caught != fail)
        return 1;
    return same(trace, expected) ? 0 : 1;
}

int main() {
    if (check(0, "VFSMX.xmsfv"))
        return 1;
    if (check(1, "Vv"))
        return 2;
    if (check(2, "VFfv"))
        return 3;
    return 0;
}
