// Throw lists and noexcept: throw() and noexcept functions that throw nothing run normally and
// may call throwing functions inside their own try blocks, and noexcept(false) lets everything
// through.
struct Base {
    int code;
    Base(int c) : code(c) {}
};
struct Derived : Base {
    Derived() : Base(7) {}
};

static int quiet(int x) throw() { return x + 1; }
static int calm(int x) noexcept { return x * 2; }
static int listed(int k) {
    if (k == 0)
        throw Derived();
    if (k == 1)
        throw 'c';
    return k;
}
static int contained(int k) noexcept {
    try {
        return listed(k);
    } catch (...) {
        return -k - 1;
    }
}
static int anything(int k) noexcept(false) {
    if (k)
        throw 2.5;
    return 0;
}

int main() {
    if (quiet(1) != 2 || calm(4) != 8)
        return 1;
    int r = 0;
    try {
        listed(0);
    } catch (Base &b) {
        r += b.code;
    }
    try {
        listed(1);
    } catch (char c) {
        r += c == 'c' ? 10 : 0;
    }
    r += listed(100);
    if (contained(0) != -1 || contained(1) != -2 || contained(5) != 5)
        return 4;
    try {
        anything(1);
    } catch (double d) {
        r += d == 2.5 ? 1000 : 0;
    }
    return r == 1117 ? 0 : 3;
}
