// Braced lists where an object is made by new or named in a constructor's
// initialiser list: an aggregate from new takes its members in order (nested
// braces, the members left out zero), an array from new and an array member
// build the elements given and default-construct the rest, and a class member
// is built by the constructor its elements choose.
static int defaults;

struct Point {
    int x, y;
};

struct Segment {
    Point from, to;
    int weight;
};

struct Cell {
    int v;
    Cell() : v(-1) { ++defaults; }
    Cell(int x) : v(x) {}
};

struct Extent {
    int w, h;
    Extent(int a, int b) : w(a), h(b) {}
    Extent(int side) : w(side), h(side) {}
};

struct Board {
    Point corners[3];
    Cell cells[4];
    Extent size;
    Extent square;
    Board() : corners{{1, 2}, {3}}, cells{Cell(7), 8}, size{5, 6}, square{9} {}
};

int main() {
    Point *p = new Point{3, 4};
    Segment *s = new Segment{{1, 2}, {5}};
    if (p->x != 3 || p->y != 4)
        return 1;
    if (s->from.y != 2 || s->to.x != 5 || s->to.y != 0 || s->weight != 0)
        return 2;
    delete p;
    delete s;

    defaults = 0;
    Cell *row = new Cell[5]{Cell(1), 2};
    if (row[0].v != 1 || row[1].v != 2 || row[2].v != -1 || row[4].v != -1 || defaults != 3)
        return 3;
    delete[] row;

    defaults = 0;
    Board b;
    if (b.corners[0].y != 2 || b.corners[1].x != 3 || b.corners[1].y != 0 || b.corners[2].x != 0)
        return 4;
    if (b.cells[0].v != 7 || b.cells[1].v != 8 || b.cells[3].v != -1 || defaults != 2)
        return 5;
    if (b.size.w != 5 || b.size.h != 6 || b.square.w != 9 || b.square.h != 9)
        return 6;
    return 0;
}
