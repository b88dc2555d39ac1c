// errors: 0425@6 0406@7 0425@7 0425@10
// A try block and an if statement broken inside function bodies, stored in their class and
// at namespace scope: the recovery closes the blocks they opened, so the class ends at its
// brace and the functions after it are the unit's own, neither members nor nested.
struct Cell {
    void reset() { try }
    void check() { if }
};
static int counter(int v) { return v; }
void plain() { try }
static int later(int v) { return counter(v); }
int main() { return later(0); }
