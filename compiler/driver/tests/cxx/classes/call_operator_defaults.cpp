// A function object whose call operator has default arguments, called with and
// without them, directly, through a reference and inside a template; and a
// converting constructor with a default argument used to convert a call's
// argument.
struct Scale {
    int factor;
    Scale(int f) : factor(f) {}
    int operator()(int v, int offset = 1, int times = 1) const {
        return (v * factor + offset) * times;
    }
};

struct Amount {
    int cents;
    Amount(int whole, int part = 50) : cents(whole * 100 + part) {}
};

static int total(Amount a, Amount b) { return a.cents + b.cents; }

template <class F> int useDefault(const F &f, int v) { return f(v); }
template <class F> int useAll(const F &f, int v) { return f(v, 0, 2); }

int main() {
    Scale s(3);
    if (s(2) != 7 || s(2, 0) != 6 || s(2, 0, 3) != 18)
        return 1;
    const Scale &r = s;
    if (r(1) != 4 || r(1, 2) != 5)
        return 2;
    if (useDefault(s, 5) != 16 || useAll(s, 5) != 30)
        return 3;
    if (total(1, 2) != 150 + 250)
        return 4;
    if (total(Amount(1, 0), 3) != 100 + 350)
        return 5;
    return 0;
}
