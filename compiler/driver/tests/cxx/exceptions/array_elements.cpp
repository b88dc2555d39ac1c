// An exception while an array of objects is built destroys the elements already made, last first,
// for a local array, a member array and an array made by new[].
static int made[16];
static int order[16];
static int destroyed;
static int failAt = -1;
static int counter;

struct Cell {
    int index;
    Cell() : index(counter++) {
        // A throw here leaves the constructor unfinished, so this cell's own destructor never runs
        // and its entry in made stays 0.
        if (index == failAt)
            throw index;
        made[index] = 1;
    }
    ~Cell() {
        made[index] = 0;
        order[destroyed++] = index;
    }
};

struct Row {
    int tag;
    Cell cells[4];
    Row() : tag(1) {}
};

// Call before each scenario: restarting counter and destroyed at 0 keeps the indexes within the 16
// entries of made and order.
static void reset(int fail) {
    counter = 0;
    destroyed = 0;
    failAt = fail;
    for (int i = 0; i < 16; ++i)
        made[i] = order[i] = 0;
}

static int anyMade() {
    int n = 0;
    for (int i = 0; i < 16; ++i)
        n += made[i];
    return n;
}

int main() {
    reset(3);
    try {
        Cell local[5];
        return 1;
    } catch (int i) {
        if (i != 3)
            return 2;
    }
    if (destroyed != 3 || order[0] != 2 || order[1] != 1 || order[2] != 0 || anyMade())
        return 3;

    reset(2);
    try {
        Row r;
        return 4;
    } catch (int i) {
        if (i != 2)
            return 5;
    }
    // Cell 2 throws before Row's constructor finishes, so no Row is destroyed, only its finished
    // cells, 1 and then 0.
    if (destroyed != 2 || order[0] != 1 || order[1] != 0 || anyMade())
        return 6;

    reset(4);
    try {
        Cell *heap = new Cell[6];
        delete[] heap;
        return 7;
    } catch (int i) {
        if (i != 4)
            return 8;
    }
    // The throw leaves the new expression itself, so delete[] is not reached; cells 3 down to 0
    // are destroyed during unwinding.
    if (destroyed != 4 || order[0] != 3 || order[3] != 0 || anyMade())
        return 9;

    // Indexes start at 0, so -1 matches none and both cells get built.
    reset(-1);
    { Cell two[2]; }
    return destroyed == 2 && order[0] == 1 ? 0 : 10;
}
