// Const and mutable members: const member functions callable on const objects, overloads on
// constness chosen by the object, a mutable cache that a const function updates, a const data
// member set by the constructor, and const objects of class type.
class Lazy {
    int input;
    mutable int cached;
    mutable int computations;
    const int factor;

public:
    Lazy(int in, int f) : input(in), cached(-1), computations(0), factor(f) {}
    int value() const {
        if (cached < 0) {
            cached = input * factor;
            ++computations;
        }
        return cached;
    }
    int count() const { return computations; }
    void set(int in) {
        input = in;
        cached = -1;
    }
    int &ref() { return input; }
    const int &ref() const { return factor; }
    int kind() { return 1; }
    int kind() const { return 2; }
};

static int read(const Lazy &l) { return l.value() + l.kind(); }

int main() {
    const Lazy fixed(6, 7);
    if (fixed.value() != 42 || fixed.value() != 42 || fixed.count() != 1)
        return 1;
    if (fixed.kind() != 2 || fixed.ref() != 7)
        return 2;
    Lazy l(2, 3);
    if (read(l) != 8 || l.kind() != 1)
        return 3;
    l.ref() = 10;
    l.set(l.ref() + 1);
    if (l.value() != 33 || l.count() != 2)
        return 4;
    const Lazy &view = l;
    if (view.ref() != 3 || view.kind() != 2)
        return 5;
    return 0;
}
