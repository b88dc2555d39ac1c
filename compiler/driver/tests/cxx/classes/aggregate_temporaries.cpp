// Temporaries of an aggregate whose member has a constructor and a destructor
// (T{...} written in an expression): built in place for a reference, which
// keeps it, with its member, until the reference's block ends; passed to a
// const reference and by value, and chosen by a conditional operator, each
// destroyed once at the end of its full expression. A list shorter than the members (T{a} or
// T{a, }) leaves the members after it zero.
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
static int byValue(Holder h) { return h.box.value * h.extra; }
static Holder make(int v) { return Holder{Box(v), v + 1}; }

int main() {
    {
        const Holder &h = Holder{Box(7), 8};
        if (h.box.value != 7 || h.extra != 8 || live != 1)
            return 1;
    }
    if (live != 0)
        return 2;
    int sum = total(Holder{Box(2), 3});
    if (sum != 5 || live != 0)
        return 3;
    int product = byValue(Holder{Box(4), 5});
    if (product != 20 || live != 0)
        return 4;
    {
        const Holder &m = make(6);
        if (m.box.value != 6 || m.extra != 7 || live != 1)
            return 5;
    }
    if (live != 0)
        return 6;
    {
        bool first = sum == 5;
        const Holder &c = first ? Holder{Box(9), 1} : make(0);
        if (c.box.value != 9 || live != 1)
            return 7;
    }
    if (live != 0)
        return 8;
    int shortList = total(Holder{Box(2)});
    if (shortList != 2 || live != 0)
        return 9;
    int trailingComma = total(Holder{
        Box(3),
    });
    if (trailingComma != 3 || live != 0)
        return 10;
    {
        const Holder &h = Holder{Box(6), 1};
        if (h.pair.a != 0 || h.pair.b != 0 || live != 1)
            return 11;
    }
    int selected = Holder{Box(7)}.pair.b;
    return selected == 0 && live == 0 ? 0 : 12;
}
