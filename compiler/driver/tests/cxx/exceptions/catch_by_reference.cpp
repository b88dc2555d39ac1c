// A thrown object caught by reference: the handler sees the exception object itself, so a change
// made before a rethrow reaches the next handler; a const reference binds too.
static int live;

struct Counter {
    int hits;
    Counter() : hits(0) { ++live; }
    Counter(const Counter &o) : hits(o.hits) { ++live; }
    ~Counter() { --live; }
};

static void bump(int depth) {
    if (depth == 0)
        throw Counter();
    try {
        bump(depth - 1);
    } catch (Counter &c) {
        ++c.hits;
        throw;
    }
}

int main() {
    int hits = -1;
    try {
        bump(5);
    } catch (const Counter &c) {
        hits = c.hits;
    }
    if (hits != 5)
        return 1;
    if (live != 0)
        return 2;

    const Counter *first = 0;
    int same = 0;
    try {
        try {
            throw Counter();
        } catch (Counter &c) {
            first = &c;
            throw;
        }
    } catch (Counter &c) {
        same = first == &c;
    }
    if (!same)
        return 3;

    int code = 0;
    try {
        throw 'k';
    } catch (const char &c) {
        code = c;
    }
    if (code != 'k')
        return 4;
    return live == 0 ? 0 : 5;
}
