// The implicit copy constructor and copy assignment copy member by member and base by base,
// calling the members' own user-written copies; arrays are copied element by element.
static int copies, moves, copyAssigns, moveAssigns;

struct Tracked {
    int v;
    Tracked(int x = 0) : v(x) {}
    Tracked(const Tracked &o) : v(o.v) { ++copies; }
    Tracked(Tracked &&o) : v(o.v) {
        // The -1 left in the source makes a move visible: main still expects c.m.v to be 3 after
        // copying from c.
        o.v = -1;
        ++moves;
    }
    Tracked &operator=(const Tracked &o) {
        v = o.v;
        ++copyAssigns;
        return *this;
    }
    Tracked &operator=(Tracked &&o) {
        v = o.v;
        o.v = -1;
        ++moveAssigns;
        return *this;
    }
};

struct Base {
    Tracked b;
    int plain;
};

// Declares no copy or move members, so each implicit copy or assignment calls Tracked's own twice,
// once for Base::b and once for m.
struct Whole : Base {
    Tracked m;
    int array[3];
    double d;
};

int main() {
    Whole w;
    w.b.v = 1;
    w.plain = 2;
    w.m.v = 3;
    w.array[0] = 4, w.array[1] = 5, w.array[2] = 6;
    w.d = 7.5;

    Whole c(w);
    if (copies != 2 || c.b.v != 1 || c.plain != 2 || c.m.v != 3 || c.array[2] != 6 || c.d != 7.5)
        return 1;

    Whole m(c);
    if (copies != 4 || m.b.v != 1 || m.m.v != 3 || c.m.v != 3 || m.array[1] != 5)
        return 2;

    Whole a;
    a = w;
    if (copyAssigns != 2 || a.m.v != 3 || a.plain != 2 || a.array[0] != 4)
        return 3;

    Whole b;
    // Groups as b = (a = m): two assignments into a, then two into b, taking copyAssigns from 2 to
    // 6.
    b = a = m;
    if (copyAssigns != 6 || b.m.v != 3 || a.m.v != 3 || b.d != 7.5 || b.array[2] != 6)
        return 4;

    // Tracked's assignment has no self-check, so this still counts two and leaves the values
    // unchanged.
    w = w;
    if (copyAssigns != 8 || w.m.v != 3 || moves != 0 || moveAssigns != 0)
        return 5;
    return 0;
}
