// A thrown class object caught by value: the handler gets its own copy, so changes to it do not
// reach the thrown object, and a rethrow passes the original on.
static int copies;
static int live;

struct Token {
    int value;
    Token(int v) : value(v) { ++live; }
    Token(const Token &o) : value(o.value) {
        ++copies;
        ++live;
    }
    ~Token() { --live; }
};

static int raise(int v) { throw Token(v); }

int main() {
    int seen = 0;
    try {
        raise(7);
    } catch (Token t) {
        seen = t.value;
        t.value = 99;
    }
    if (seen != 7)
        return 1;
    if (live != 0)
        return 2;
    if (copies < 1)
        return 3;

    int inner = 0, outer = 0;
    try {
        try {
            raise(4);
        } catch (Token t) {
            inner = t.value;
            t.value = 50;
            throw;
        }
    } catch (Token t) {
        outer = t.value;
    }
    if (inner != 4 || outer != 4)
        return 4;
    if (live != 0)
        return 5;

    try {
        throw 3.5;
    } catch (int) {
        return 6;
    } catch (double d) {
        if (d != 3.5)
            return 7;
    }
    return 0;
}
