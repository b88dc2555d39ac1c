// Unwinding runs the destructors of every local object already constructed, innermost first, in
// each frame the exception leaves, and leaves later locals alone.
static char trace[40];
// Next free slot in trace. Resetting it goes with zeroing the array, because same() needs a 0
// after the last mark.
static int at;
static void mark(char c) { trace[at++] = c; }

struct Guard {
    char name;
    Guard(char n) : name(n) { mark(n); }
    // Ends with the lower-case form of the name, so 'C' leaves 'c' and a trace shows each object's
    // start and end.
    ~Guard() { mark(static_cast<char>(name - 'A' + 'a')); }
};

static void leaf(int fail) {
    Guard c('C');
    if (fail)
        throw fail;
    // Reached only when fail is 0, so neither 'D' nor 'd' appears in the trace of a throw.
    Guard d('D');
}

static void middle(int fail) {
    Guard b('B');
    { Guard x('X'); }
    leaf(fail);
    Guard e('E');
}

static bool same(const char *a, const char *b) {
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

int main() {
    int caught = 0;
    try {
        Guard a('A');
        middle(3);
    } catch (int e) {
        caught = e;
        // The handler body starts after unwinding has finished, so '!' follows "cba".
        mark('!');
    }
    if (caught != 3)
        return 1;
    if (!same(trace, "ABXxCcba!"))
        return 2;

    at = 0;
    for (int i = 0; i < 40; ++i)
        trace[i] = 0;
    try {
        Guard a('A');
        middle(0);
    } catch (int) {
        mark('?');
    }
    if (!same(trace, "ABXxCDdcEeba"))
        return 3;

    at = 0;
    // The next trace has 7 marks against 12 before; without clearing, old marks would follow it
    // and the comparison would fail.
    for (int i = 0; i < 40; ++i)
        trace[i] = 0;
    for (int i = 0; i < 3; ++i) {
        try {
            Guard l('L');
            if (i == 1)
                throw i;
        } catch (int) {
            mark('*');
        }
    }
    return same(trace, "LlLl*Ll") ? 0 : 4;
}
