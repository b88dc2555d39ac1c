// Exceptions thrown from a member of a class template through nested try blocks: handlers with
// locals and blocks of their own, one taking a class object by value, a rethrow caught further
// out, catch (...) and the destructors of the frames left on the way.
static int alive = 0;

struct Guard {
    int id;
    explicit Guard(int i) : id(i) { ++alive; }
    Guard(const Guard &other) : id(other.id) { ++alive; }
    ~Guard() { --alive; }
};

struct Fault {
    int code;
};

template <class T> struct Checked {
    T value;
    T divide(T by) const {
        Guard g(1);
        if (by == 0) {
            Fault f;
            f.code = int(value);
            throw f;
        }
        return value / by;
    }
};

static int attempt(int by) {
    Checked<int> c = {12};
    int result = -1;
    try {
        Guard outer(2);
        try {
            Guard inner(3);
            result = c.divide(by);
        } catch (Fault &f) {
            int seen = f.code;
            {
                Guard handlerGuard(4);
                if (seen != 12)
                    return 100;
            }
            f.code = seen + 1;
            throw;
        }
    } catch (Guard g) {
        result = 300 + g.id;
    } catch (const Fault &f) {
        result = f.code;
    } catch (...) {
        result = 200;
    }
    return result;
}

// A handler that takes its class object by value: the copy is made in the handler's block.
static int byValue() {
    int seen = 0;
    try {
        Guard thrown(7);
        throw thrown;
    } catch (Guard g) {
        seen = g.id;
    }
    return seen;
}

int main() {
    if (byValue() != 7)
        return 6;
    if (attempt(4) != 3)
        return 1;
    if (attempt(0) != 13)
        return 2;
    if (alive != 0)
        return 3;
    try {
        Checked<long> l = {5L};
        l.divide(0L);
    } catch (...) {
        return alive == 0 ? 0 : 4;
    }
    return 5;
}
