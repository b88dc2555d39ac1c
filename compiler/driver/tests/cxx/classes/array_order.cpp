// Elements of an array of objects are constructed in index order and destroyed in reverse, for
// local arrays, member arrays and arrays of two dimensions.
static int trace[64];
static int at;

struct Item {
    int id;
    static int next;
    Item() : id(next++) { trace[at++] = id; }
    ~Item() { trace[at++] = -id; }
};
int Item::next = 1;

struct Holder {
    Item items[3];
    Holder() { trace[at++] = 100; }
    ~Holder() { trace[at++] = -100; }
};

static bool matches(const int *expected, int count) {
    if (at != count)
        return false;
    for (int i = 0; i < count; ++i)
        if (trace[i] != expected[i])
            return false;
    return true;
}

int main() {
    {
        Item row[4];
        if (row[0].id != 1 || row[3].id != 4)
            return 1;
    }
    static const int local[] = {1, 2, 3, 4, -4, -3, -2, -1};
    if (!matches(local, 8))
        return 2;

    at = 0;
    Item::next = 1;
    {
        Holder h;
        if (h.items[2].id != 3)
            return 3;
    }
    static const int member[] = {1, 2, 3, 100, -100, -3, -2, -1};
    if (!matches(member, 8))
        return 4;

    at = 0;
    Item::next = 1;
    {
        Item grid[2][2];
        if (grid[1][0].id != 3)
            return 5;
    }
    static const int grid[] = {1, 2, 3, 4, -4, -3, -2, -1};
    if (!matches(grid, 8))
        return 6;
    return 0;
}
