// Arrays of objects as members and as aggregates: each element built by a
// constructor from a braced list, the rest default-built, members initialised
// in declaration order whatever the order of the initialiser list, and an array
// of objects copied with its class.
static int order[8];
static int at;

struct Cell {
    int v;
    Cell() : v(-1) {}
    Cell(int x) : v(x) {}
};

struct Grid {
    Cell cells[4];
    int count;
    Grid() : cells{Cell(1), Cell(2)}, count(2) {}
};

struct Ordered {
    int a;
    int b;
    int c;
    static int note(int v) {
        order[at++] = v;
        return v;
    }
    Ordered() : c(note(3)), a(note(1)), b(note(2)) {}
};

int main() {
    Grid g;
    if (g.cells[0].v != 1 || g.cells[1].v != 2 || g.cells[2].v != -1 || g.cells[3].v != -1)
        return 1;
    Grid copy = g;
    copy.cells[0].v = 9;
    if (copy.cells[1].v != 2 || g.cells[0].v != 1 || copy.count != 2)
        return 2;
    Cell row[3] = {Cell(5), 6};
    if (row[0].v != 5 || row[1].v != 6 || row[2].v != -1)
        return 3;
    Ordered o;
    if (order[0] != 1 || order[1] != 2 || order[2] != 3 || o.c != 3)
        return 4;
    return 0;
}
