// A handler whose body opens with a local object and then throws a different exception: the
// local is constructed and destroyed, the first exception object is destroyed when its handler is
// left by the new throw (before the enclosing handler runs), and the new exception reaches the
// enclosing try block.
static int live;
static int localsLeft;

struct Ex {
    int id;
    Ex(int i) : id(i) { ++live; }
    Ex(const Ex &o) : id(o.id) { ++live; }
    ~Ex() { --live; }
};
struct Local {
    Local() { ++localsLeft; }
    ~Local() { --localsLeft; }
};

static int relay(int depth) {
    try {
        throw Ex(depth);
    } catch (Ex &e) {
        Local l;
        if (depth > 0)
            return relay(depth - 1) + 1;
        throw Ex(e.id + 100);
    }
}

int main() {
    int outer = 0;
    try {
        try {
            throw Ex(1);
        } catch (Ex &e) {
            Local l;
            if (live != 1 || localsLeft != 1)
                return 1;
            throw Ex(e.id + 1);
        }
    } catch (Ex &e) {
        outer = e.id;
        if (live != 1 || localsLeft != 0)
            return 2;
    }
    if (outer != 2 || live != 0)
        return 3;
    try {
        relay(3);
    } catch (Ex &e) {
        outer = e.id;
        if (live != 1 || localsLeft != 0)
            return 4;
    }
    return outer == 100 && live == 0 ? 0 : 5;
}
