// A temporary of an aggregate written with fewer initialisers than members (T{a} or T{a, }):
// the members left out are zero, whether the temporary binds a const reference, is passed by
// value or is the operand of a member selection.
static int live;

struct Box {
    int value;
    Box(int v) : value(v) { ++live; }
    Box(const Box &o) : value(o.value) { ++live; }
    ~Box() { --live; }
};

struct Pair {
    int a, b;
};

struct Holder {
    Box box;
    int extra;
    Pair pair;
};

static int total(const Holder &h) { return h.box.value + h.extra + h.pair.a + h.pair.b; }
static int byValue(Holder h) { return h.box.value * 10 + h.extra; }

int main() {
    int shortList = total(Holder{Box(2)});
    if (shortList != 2 || live != 0)
        return 1;
    int trailingComma = total(Holder{
        Box(3),
    });
    if (trailingComma != 3 || live != 0)
        return 2;
    int copied = byValue(Holder{Box(4), 5});
    if (copied != 45 || live != 0)
        return 3;
    {
        const Holder &h = Holder{Box(6), 1};
        if (h.box.value != 6 || h.extra != 1 || h.pair.a != 0 || h.pair.b != 0 || live != 1)
            return 4;
    }
    if (live != 0)
        return 5;
    int selected = Holder{Box(7)}.pair.b;
    if (selected != 0 || live != 0)
        return 6;
    return 0;
}
