// An exception crosses several function frames and recursion: the frames between throw and
// handler are left at once, their locals and registers restored, and the caller's values that
// live across the call stay intact.
static int depthReached;
static int cleanups;

struct Frame {
    int level;
    Frame(int l) : level(l) {}
    ~Frame() { ++cleanups; }
};

static int descend(int level, int limit) {
    Frame f(level);
    depthReached = level;
    if (level == limit)
        throw level * 10;
    int partial = descend(level + 1, limit);
    return partial + level;
}

static int a(int x);
static int b(int x) { return a(x - 1) + 1; }
static int a(int x) {
    if (x <= 0)
        throw x - 100;
    return b(x) * 2;
}

int main() {
    int keep1 = 11, keep2 = 22, keep3 = 33;
    int got = 0;
    try {
        got = descend(0, 20);
    } catch (int e) {
        got = e;
    }
    if (got != 200)
        return 1;
    if (depthReached != 20 || cleanups != 21)
        return 2;
    if (keep1 + keep2 + keep3 != 66)
        return 3;

    int total = 0;
    for (int i = 0; i < 6; ++i) {
        try {
            total += a(i);
        } catch (int e) {
            total += e;
        }
    }
    if (total != -600)
        return 4;

    cleanups = 0;
    int sum = 0;
    for (int limit = 1; limit <= 8; ++limit) {
        try {
            descend(1, limit);
        } catch (int e) {
            sum += e;
        }
    }
    if (sum != 360 || cleanups != 36)
        return 5;
    return keep1 * keep2 == 242 ? 0 : 6;
}
