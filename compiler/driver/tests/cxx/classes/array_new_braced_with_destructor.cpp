// new Obj[n]{...} builds the given elements from their initialisers and the rest by the default
// constructor; delete[] destroys every element built, last first.
static int ctors, copies, dtors;
// Values of the three most recently destroyed objects, oldest first, shifted along by each
// destructor call.
static int last[3];

struct Obj {
    int v;
    Obj() : v(-1) { ++ctors; }
    Obj(int x) : v(x) { ++ctors; }
    Obj(const Obj &o) : v(o.v) { ++copies; }
    ~Obj() {
        ++dtors;
        last[0] = last[1];
        last[1] = last[2];
        last[2] = v;
    }
};

struct NoDtor {
    int v;
    NoDtor() : v(-2) {}
    NoDtor(int x) : v(x) {}
};

struct Row {
    Obj cells[2];
};

int main() {
    Obj *p = new Obj[3]{7, 8};
    if (ctors != 3 || p[0].v != 7 || p[1].v != 8 || p[2].v != -1)
        return 1;
    // Taken before delete[] so that it counts the elements still alive.
    int live = ctors + copies - dtors;
    delete[] p;
    // Destruction runs p[2], p[1], p[0], so the window reads -1, 8, 7.
    if (live != 3 || ctors + copies != dtors || last[0] != -1 || last[1] != 8 || last[2] != 7)
        return 2;
    int n = 4;
    Obj *q = new Obj[n]{1, 2, 3};
    // The running total is 3 from the first array plus 4 here, with q[3] default-constructed.
    if (ctors != 7 || q[2].v != 3 || q[3].v != -1)
        return 3;
    delete[] q;
    if (ctors + copies != dtors || last[2] != 1)
        return 4;
    NoDtor *r = new NoDtor[3]{5};
    if (r[0].v != 5 || r[1].v != -2 || r[2].v != -2)
        return 5;
    delete[] r;
    // Counting copies apart from ctors keeps the final balance valid whether or not Obj(4) is
    // elided into its cell.
    Row *rows = new Row[2]{{{Obj(4)}}};
    if (rows[0].cells[0].v != 4 || rows[0].cells[1].v != -1 || rows[1].cells[1].v != -1)
        return 6;
    delete[] rows;
    if (ctors + copies != dtors)
        return 7;
    return 0;
}
