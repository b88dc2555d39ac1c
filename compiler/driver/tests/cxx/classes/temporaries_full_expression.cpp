// Temporaries live until the end of the full expression that made them, also inside conditions,
// loops and function arguments, and none outlives it. Construction and destruction are counted,
// copies included, so the checks hold whether or not binding a temporary to a reference copies.
static int live, made, destroyed, liveInCall;

struct Temp {
    int value;
    Temp(int v) : value(v) {
        ++live;
        ++made;
    }
    Temp(const Temp &other) : value(other.value) { ++live; }
    ~Temp() {
        --live;
        ++destroyed;
    }
    Temp operator+(const Temp &other) const { return Temp(value + other.value); }
    int withLive() const { return value + live; }
};

static int add(const Temp &a, const Temp &b) {
    liveInCall = live;
    return a.value + b.value;
}

static Temp make(int v) { return Temp(v); }

static int peek() { return live; }

int main() {
    int sum = add(Temp(1), Temp(2));
    if (sum != 3 || liveInCall < 2 || live != 0)
        return 1;

    int seen = 0;
    if (make(4).value == 4 && (seen = peek()) > 0)
        ++seen;
    if (seen < 1 || live != 0)
        return 2;

    // Both operands and the sum are alive while the value is read, and all die at the semicolon.
    int n = (Temp(5) + Temp(6)).withLive();
    if (n < 11 + 3 || live != 0)
        return 3;

    for (int i = 0; i < 3; ++i)
        n += Temp(i).value * peek();
    if (live != 0 || made != 2 + 1 + 3 + 3)
        return 4;

    // A temporary in a condition dies before the branch it chooses runs.
    made = destroyed = 0;
    int inBranch = -1;
    if (Temp(7).value == 7)
        inBranch = peek();
    if (inBranch != 0 || made != 1)
        return 5;

    // The comma operator's left temporary lives on to the end of the whole expression.
    int both = (Temp(1), peek());
    if (both < 1 || live != 0)
        return 6;
    return 0;
}
