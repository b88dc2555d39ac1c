// A constructor that throws: the members and bases already built are destroyed, in reverse, the
// object's own destructor does not run, and members not yet built are never touched.
static char trace[40];
static int at;
static void mark(char c) { trace[at++] = c; }
static char failing;

struct Part {
    char name;
    Part(char n) : name(n) {
        if (n == failing)
            throw n;
        mark(n);
    }
    ~Part() { mark(static_cast<char>(name - 'A' + 'a')); }
};

struct Base1 : Part {
    Base1() : Part('P') {}
};
struct Base2 : Part {
    Base2() : Part('Q') {}
};

struct Whole : Base1, Base2 {
    Part first;
    Part second;
    Part third;
    Whole() : first('F'), second('S'), third('T') { mark('W'); }
    ~Whole() { mark('w'); }
};

static bool same(const char *a, const char *b) {
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

static int build(char fail, const char *expected) {
    at = 0;
    for (int i = 0; i < 40; ++i)
        trace[i] = 0;
    failing = fail;
    char caught = 0;
    try {
        Whole w;
        mark('.');
    } catch (char c) {
        caught = c;
    }
    if (caught != fail)
        return 1;
    return same(trace, expected) ? 0 : 2;
}

int main() {
    if (build(0, "PQFSTW.wtsfqp"))
        return 1;
    if (build('P', ""))
        return 2;
    if (build('Q', "Pp"))
        return 3;
    if (build('F', "PQqp"))
        return 4;
    if (build('S', "PQFfqp"))
        return 5;
    if (build('T', "PQFSsfqp"))
        return 6;
    return 0;
}
