// Deduction through reference parameters: T& keeps const on the referred type, const T& takes
// temporaries, and a function writes back through the deduced reference.
template <class T> void bump(T &v) { v = v + 1; }
template <class T> bool isConst(T &) { return false; }
template <class T> bool isConst(const T &) { return true; }
template <class T> T minOf(const T &a, const T &b) { return b < a ? b : a; }

struct Counter {
    int n;
    Counter operator+(int k) const {
        Counter c = {n + k};
        return c;
    }
};

template <class T> const T &pick(const T &a, const T &b, bool second) { return second ? b : a; }

int main() {
    int i = 4;
    char c = 'a';
    Counter k = {10};
    bump(i);
    bump(c);
    bump(k);
    if (i != 5 || c != 'b' || k.n != 11)
        return 1;
    const int ci = 3;
    if (isConst(i) || !isConst(ci))
        return 2;
    if (minOf(7, 2) != 2 || minOf(i, 9) != 5)
        return 3;
    int x = 1, y = 2;
    if (&pick(x, y, true) != &y || &pick(x, y, false) != &x)
        return 4;
    return 0;
}
