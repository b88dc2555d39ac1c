// A throw expression as one arm of a conditional whose other arm has a value: the value taken
// when the condition chooses it, in a return, an initialiser, an argument, a class result and an
// array subscript, and the throw caught when the condition chooses the throw.
struct Box {
    int v;
    Box(int x) : v(x) {}
    Box(const Box &o) : v(o.v) {}
    ~Box() {}
};

int checked(int x) { return x >= 0 ? x : throw -x; }
int initialised(bool b) {
    int x = b ? throw 1 : 2;
    return x + 1;
}
Box boxed(bool b) { return b ? Box(3) : throw 4; }
int twice(int v) { return 2 * v; }
int element(const int *a, int i) { return a[i < 3 ? i : throw i]; }

int main() {
    if (checked(5) != 5)
        return 1;
    try {
        checked(-6);
        return 2;
    } catch (int e) {
        if (e != 6)
            return 3;
    }
    if (initialised(false) != 3)
        return 4;
    try {
        initialised(true);
        return 5;
    } catch (int e) {
        if (e != 1)
            return 6;
    }
    if (boxed(true).v != 3 || twice(checked(4)) != 8)
        return 7;
    try {
        boxed(false);
        return 8;
    } catch (int e) {
        if (e != 4)
            return 9;
    }
    const int a[3] = {7, 8, 9};
    if (element(a, 1) != 8)
        return 10;
    try {
        element(a, 5);
        return 11;
    } catch (int e) {
        if (e != 5)
            return 12;
    }
    return 0;
}
