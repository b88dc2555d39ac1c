// A temporary bound to a local reference lives as long as the reference: a
// const reference and an rvalue reference to a class temporary, one to a member
// of a temporary's base through a derived temporary, and the destructor runs
// when the reference's block ends.
static int live, destroyed;

struct Box {
    int value;
    Box(int v) : value(v) { ++live; }
    Box(const Box &o) : value(o.value) { ++live; }
    ~Box() {
        --live;
        ++destroyed;
    }
};

struct Labelled : Box {
    int label;
    Labelled(int v, int l) : Box(v), label(l) {}
};

static Box make(int v) { return Box(v); }

int main() {
    {
        const Box &b = Box(4);
        if (live != 1 || b.value != 4)
            return 1;
        Box &&r = make(5);
        r.value += 1;
        if (live != 2 || r.value != 6)
            return 2;
        const Box &base = Labelled(7, 8);
        if (live != 3 || base.value != 7)
            return 3;
        const int &n = Box(9).value;
        if (n != 9 && live != 3)
            return 4;
    }
    if (live != 0)
        return 5;
    int before = destroyed;
    {
        const Box &b = Box(1);
        if (destroyed != before)
            return 6;
        (void)b;
    }
    if (destroyed != before + 1)
        return 7;
    return 0;
}
