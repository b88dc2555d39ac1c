// catch (...) takes every type and can rethrow what it caught with throw; the exception keeps its
// type through any number of rethrows, and a handler finished normally ends it.
static int trace[8];
static int at;

static void thrower(int kind) {
    if (kind == 0)
        throw 42;
    if (kind == 1)
        throw 'x';
    if (kind == 2)
        throw 2.5f;
    throw "text";
}

static void relay(int kind) {
    try {
        thrower(kind);
    } catch (...) {
        trace[at++] = kind;
        throw;
    }
}

static int deepRelay(int kind, int levels) {
    try {
        if (levels == 0)
            relay(kind);
        else
            deepRelay(kind, levels - 1);
    } catch (...) {
        throw;
    }
    return -1;
}

int main() {
    int sum = 0;
    for (int k = 0; k < 4; ++k) {
        try {
            deepRelay(k, 3);
        } catch (int i) {
            sum += i;
        } catch (char c) {
            sum += c == 'x' ? 100 : 1000;
        } catch (float f) {
            sum += f == 2.5f ? 200 : 2000;
        } catch (const char *s) {
            sum += s[0] == 't' ? 300 : 3000;
        }
    }
    if (sum != 642)
        return 1;
    if (at != 4 || trace[0] != 0 || trace[3] != 3)
        return 2;

    int after = 0;
    try {
        throw 5;
    } catch (...) {
        after = 1;
    }
    try {
        throw 6;
    } catch (...) {
        after += 2;
    }
    return after == 3 ? 0 : 3;
}
