// Static data members defined in the unit and only declared in their class: a counter, a table
// whose bound is a constant initialised in the class, a constant never defined outside it and a
// member that is never defined at all (legal while nothing uses it).
struct Meter {
    static int readings;
    static const int slots = 3;
    static int history[slots];
    static const int unusedLimit = 9;
    static int neverDefined;
    int value;

    explicit Meter(int v) : value(v) { history[readings++ % slots] = v; }
    static int total() {
        int sum = 0;
        for (int i = 0; i < slots; ++i)
            sum += history[i];
        return sum;
    }
};

int Meter::readings = 0;
int Meter::history[Meter::slots];

int main() {
    Meter a(4), b(5), c(6);
    if (Meter::readings != 3)
        return 1;
    if (Meter::total() != 15)
        return 2;
    Meter d(10);
    if (Meter::total() != 21 || d.value + a.value != 14)
        return 3;
    return b.value + c.value == 11 ? 0 : 4;
}
