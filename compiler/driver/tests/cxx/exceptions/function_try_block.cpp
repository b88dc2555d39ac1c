// A function-try-block of a constructor sees exceptions from the member initialisers; its handler
// runs after the built members are destroyed and the exception goes on to the caller when the
// handler ends. A function-try-block of an ordinary function can return a value instead.
static char trace[32];
static int at;
static void mark(char c) { trace[at++] = c; }

struct Piece {
    char name;
    Piece(char n, bool fail) : name(n) {
        if (fail)
            throw n;
        mark(n);
    }
    ~Piece() { mark(static_cast<char>(name - 'A' + 'a')); }
};

struct Assembly {
    Piece a;
    Piece b;
    int handled;
    Assembly(bool failB) try : a('A', false), b('B', failB), handled(0) {
        mark('+');
    } catch (char c) {
        mark('H');
        mark(c);
    }
};

static int parse(int v) try {
    if (v < 0)
        throw v;
    return v * 2;
} catch (int e) {
    return -e + 100;
}

static bool same(const char *a, const char *b) {
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

int main() {
    { Assembly ok(false); }
    if (!same(trace, "AB+ba"))
        return 1;
    at = 0;
    for (int i = 0; i < 32; ++i)
        trace[i] = 0;
    char passed = 0;
    try {
        Assembly bad(true);
        mark('!');
    } catch (char c) {
        passed = c;
    }
    if (passed != 'B')
        return 2;
    if (!same(trace, "AaHB"))
        return 3;
    if (parse(4) != 8 || parse(-3) != 103)
        return 4;
    return 0;
}
