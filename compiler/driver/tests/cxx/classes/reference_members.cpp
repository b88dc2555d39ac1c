// References as members: bound in the constructor's initialiser list, reading
// and writing the referred object, a const reference member bound to a
// constant, and a class of such members copied, which copies the binding, not
// the object.
struct Counter {
    int &target;
    const int &step;
    Counter(int &t, const int &s) : target(t), step(s) {}
    void tick() { target += step; }
};

struct Pair {
    int &first;
    int &second;
    Pair(int &a, int &b) : first(a), second(b) {}
    void swap() {
        int t = first;
        first = second;
        second = t;
    }
};

struct View {
    const int (&values)[4];
    explicit View(const int (&v)[4]) : values(v) {}
    int sum() const {
        int s = 0;
        for (int i = 0; i < 4; ++i)
            s += values[i];
        return s;
    }
};

int main() {
    int total = 0;
    const int three = 3;
    Counter c(total, three);
    c.tick();
    c.tick();
    if (total != 6)
        return 1;
    Counter copy(c);
    copy.tick();
    if (total != 9 || &copy.target != &total)
        return 2;
    int a = 1, b = 2;
    Pair p(a, b);
    p.swap();
    if (a != 2 || b != 1)
        return 3;
    int data[4] = {1, 2, 3, 4};
    View v(data);
    data[3] = 10;
    if (v.sum() != 16)
        return 4;
    if (sizeof(Pair) != 2 * sizeof(int *))
        return 5;
    return 0;
}
