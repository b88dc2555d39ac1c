// Pointers to members as constants: a file-scope table of member function pointers (a virtual one
// among them, which calls the final overrider) driving a small interpreter, a constant pointer to
// a data member, constexpr pointers to data members compared in static_assert and read in a
// static initialiser, one held in a constexpr aggregate, and the null one.
struct Machine {
    int acc;
    Machine() : acc(0) {}
    virtual ~Machine() {}
    void add(int v) { acc += v; }
    void sub(int v) { acc -= v; }
    virtual void twice(int v) { acc += 2 * v; }
};
struct Fast : Machine {
    void twice(int v) { acc += 20 * v; }
};
typedef void (Machine::*Op)(int);
struct Step {
    Op op;
    int arg;
};
static const Step program[] = {
    {&Machine::add, 5}, {&Machine::sub, 2}, {&Machine::twice, 1}, {0, 0}};
static int Machine::*const field = &Machine::acc;
struct Pair {
    int a, b;
};
constexpr int Pair::*second = &Pair::b;
constexpr int Pair::*none = nullptr;
static_assert(second == &Pair::b && second != none && none == nullptr, "");
struct Getter {
    int Pair::*member;
    int scale;
};
constexpr Getter getter = {&Pair::a, 3};
static_assert(getter.member == &Pair::a && getter.member != second, "");
static Pair pairs[2] = {{1, 2}, {3, 4}};
static int total = pairs[1].*second;
static void run(Machine &m) {
    for (const Step *s = program; s->op != 0; ++s)
        (m.*(s->op))(s->arg);
}
int main() {
    Machine m;
    run(m);
    if (m.*field != 5)
        return 1;
    Fast f;
    Machine &base = f;
    run(base);
    if (f.acc != 23)
        return 2;
    if (total != 4 || pairs[0].*second != 2 || pairs[1].*getter.member * getter.scale != 9)
        return 3;
    if (program[2].op != &Machine::twice || program[0].op == program[1].op)
        return 4;
    return 0;
}
