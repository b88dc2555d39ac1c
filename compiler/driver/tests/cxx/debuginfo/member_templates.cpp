// A member function template, a plain member, a conversion function, a function template
// instance with a type and a value argument, a class template's member and a function in a
// namespace: the debug names are the source's ("twice<int>", "operator int",
// "scale<unsigned int, 2>", "this"), as g++ writes them.
struct Gauge {
    int base;
    template <class T> T twice(T v) { return v * 2 + base; }
    int plain(int x) { return x + base; }
    operator int() const { return base; }
};

template <class T, int N> T scale(T x) { return x * N; }

template <class T> struct Box {
    T held;
    T get(int extra) { return held + extra; }
};

namespace units {
int inner(int q) { return q - 1; }
} // namespace units

int main() {
    Gauge g;
    g.base = 1;
    Box<int> box;
    box.held = 4;
    int r =
        g.twice<int>(3) + g.plain(2) + int(scale<unsigned, 2>(4)) + units::inner(1) + box.get(1);
    return r + int(g) - 24;
}
