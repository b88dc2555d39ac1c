// Member functions called on an array element whose index is a data member, a local, a
// parameter or an expression, through . and ->, on one- and two-dimensional member arrays, with
// the function in the element's class, in its base, named by a using-declaration or virtual; and
// data members of such elements read and written.
struct Slot {
    int v;
    void clear() { v = 0; }
    int get() const { return v; }
    void set(int x) { v = x; }
};
struct Counted {
    int n;
    void bump() { ++n; }
};
struct Wrapped : Counted {
    int pad;
};
// The using-declaration names the inherited function again in this class, so bump() is found here
// yet still increments Counted's n.
struct Named : Counted {
    using Counted::bump;
};
struct Shape {
    int w;
    virtual int area() const { return w; }
};
struct Square : Shape {
    int area() const { return w * w; }
};

// No constructor sets head or row, so both must be assigned before the calls below. head indexes
// slots, serves as a column of grid and is used as head - 1 and head + 1, so only 1 and 2 suit
// every member; row must be 0 or 1.
struct Ring {
    Slot slots[4];
    Slot grid[2][3];
    Wrapped wrapped[2];
    Named named[2];
    int head, row;

    void clearHead() { slots[head].clear(); }
    void clearThis() { this->slots[head].clear(); }
    void clearArrow() { (slots + head)->clear(); }
    void clearLocal() {
        int i = head + 1;
        slots[i].clear();
    }
    void setAt(int k, int x) { slots[k].set(x); }
    int gridAt(int c) const { return grid[row][c].get(); }
    void clearGrid() { grid[row][head].clear(); }
    void writeHead() { slots[head].v = 3; }
    int readHead() const { return slots[head].v; }
    void bumpBase() { wrapped[head - 1].bump(); }
    void bumpNamed() { named[row].bump(); }
    // The value held in the head slot is itself an index, so it must lie in 0..3.
    int nested() const { return slots[slots[head].v].get(); }
};

int total(const Ring &r) { return r.slots[r.head].get() + r.grid[r.row][r.head].get(); }

int main() {
    Ring r;
    for (int i = 0; i < 4; ++i)
        r.slots[i].v = 5 + i;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            r.grid[i][j].v = 10 * i + j;
    r.head = 1;
    r.row = 1;
    r.clearHead();
    if (r.slots[1].v != 0 || r.slots[0].v != 5 || r.slots[2].v != 7)
        return 1;
    // Refilled with a nonzero value, so that the next clear has a visible effect.
    r.slots[1].v = 9;
    r.clearThis();
    if (r.slots[1].v != 0)
        return 2;
    r.slots[1].v = 9;
    r.clearArrow();
    if (r.slots[1].v != 0)
        return 3;
    // With head 1 this clears slots[2]; slots[3] keeps its 5 + 3.
    r.clearLocal();
    if (r.slots[2].v != 0 || r.slots[3].v != 8)
        return 4;
    r.setAt(3, 42);
    if (r.slots[3].v != 42)
        return 5;
    if (r.gridAt(2) != 12 || r.gridAt(0) != 10)
        return 6;
    r.clearGrid();
    // Row 1, column 1 held 11; the neighbours in the same row and the same column must survive.
    if (r.grid[1][1].v != 0 || r.grid[1][2].v != 12 || r.grid[0][1].v != 1)
        return 7;
    r.writeHead();
    if (r.slots[1].v != 3 || r.readHead() != 3)
        return 8;
    r.wrapped[0].n = 4;
    r.bumpBase();
    if (r.wrapped[0].n != 5)
        return 9;
    r.named[1].n = 7;
    r.bumpNamed();
    if (r.named[1].n != 8)
        return 10;
    // nested() reads 3 from slots[1], then 2 from slots[3].
    r.slots[3].v = 2;
    r.slots[1].v = 3;
    if (r.nested() != 2)
        return 11;
    // slots[1] holds 3, and grid[1][1] is still 0 from clearGrid().
    if (total(r) != 3 + 0)
        return 12;
    Square squares[2];
    squares[0].w = 2;
    squares[1].w = 3;
    Shape *shapes[2] = {&squares[0], &squares[1]};
    int k = r.head;
    // The qualified call bypasses virtual dispatch, giving w = 2 where Square's own area would
    // give 4.
    if (squares[k].area() != 9 || shapes[k]->area() != 9 || squares[k - 1].Shape::area() != 2)
        return 13;
    return 0;
}
