// A temporary bound to a reference at file scope lives for the whole program: a
// class with a constructor, an aggregate and a plain number, each read back in
// main.
struct Pair {
    int first, second;
    Pair(int a, int b) : first(a), second(b) {}
    int sum() const { return first + second; }
};

struct Plain {
    int x, y;
};

const Pair &global = Pair(3, 4);
const Plain &plain = Plain{5, 6};
const int &number = 41 + 1;
const double &ratio = 2.5;

static int readLater() { return global.first * 10 + global.second; }

int main() {
    if (global.first != 3 || global.second != 4 || global.sum() != 7)
        return 1;
    if (plain.x != 5 || plain.y != 6)
        return 2;
    if (number != 42 || ratio != 2.5)
        return 3;
    if (readLater() != 34)
        return 4;
    return 0;
}
