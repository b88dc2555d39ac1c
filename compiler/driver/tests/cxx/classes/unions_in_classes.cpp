// Unions with members: a tagged union whose active member is chosen at run time, an anonymous
// union inside a class sharing storage and initialised by the constructors' lists, and a union
// with member functions and a constructor; only the active member is read.
struct Value {
    enum Kind { Int, Real, Text } kind;
    union {
        int i;
        double d;
        const char *s;
    };
    Value(int v) : kind(Int), i(v) {}
    Value(double v) : kind(Real), d(v) {}
    Value(const char *v) : kind(Text), s(v) {}
    int weight() const {
        switch (kind) {
        case Int:
            return i;
        case Real:
            return static_cast<int>(d * 10);
        default: {
            int n = 0;
            while (s[n] != 0)
                ++n;
            return n;
        }
        }
    }
};

union Word {
    int whole;
    short half;
    Word(int v) : whole(v) {}
    int get() const { return whole; }
    void set(int v) { whole = v; }
};

int main() {
    Value values[] = {Value(5), Value(2.5), Value("four")};
    int total = 0;
    for (int i = 0; i < 3; ++i)
        total += values[i].weight();
    if (total != 5 + 25 + 4)
        return 1;
    Value v(1);
    v.kind = Value::Real;
    v.d = 0.5;
    if (v.weight() != 5)
        return 2;
    Word w(42);
    if (w.get() != 42)
        return 3;
    w.set(-1);
    if (w.whole != -1)
        return 4;
    if (sizeof(Word) != sizeof(int))
        return 5;
    return 0;
}
