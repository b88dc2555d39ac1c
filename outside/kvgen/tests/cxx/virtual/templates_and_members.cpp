// Virtual functions of class templates and their instances, overloaded virtual functions, a
// covariant return type, virtual operators, a pure virtual destructor with a body, and virtual
// functions called through pointers to member functions.

int destroyed = 0;

template <class T> struct Source {
    virtual ~Source() {}
    virtual T next() = 0;
    virtual int left() const { return 0; }
    // Calls the pure next() through the table n times, so the derived class supplies the values;
    // zero or negative n gives T's zero.
    T sum(int n) {
        T total = 0;
        for (int i = 0; i < n; i++)
            total += next();
        return total;
    }
};

template <class T> struct Counting : Source<T> {
    T value, step;
    int remaining;
    Counting(T start, T by, int n) : value(start), step(by), remaining(n) {}
    T next() {
        --remaining;
        // The value is saved before stepping, so the first call returns start itself.
        T v = value;
        value += step;
        return v;
    }
    int left() const { return remaining; }
};

struct Printer {
    virtual int put(int v) { return v; }
    virtual int put(char c) { return c + 1000; }
    virtual int operator()(int a, int b) { return a + b; }
    virtual bool operator==(const Printer &o) const { return kind() == o.kind(); }
    virtual int kind() const { return 1; }
    virtual int scaled(int v) { return v + 1; }
    virtual Printer *self() { return this; }
    virtual ~Printer() {}
};

struct Loud : Printer {
    // Declaring put here hides both base overloads by name, so put(char) stays reachable through a
    // Printer pointer, as main calls it.
    int put(int v) { return v * 10; }
    int operator()(int a, int b) { return a * b; }
    int kind() const { return 2; }
    int scaled(int v) { return v * 10; }
    // The narrower return type lets a caller holding a Loud reach only() without a cast.
    Loud *self() { return this; }
    int only() const { return 77; }
};

struct Node {
    virtual ~Node() = 0;
    virtual int weight() const { return 1; }
};
// The body is required although the function is pure, because ~Leaf calls it after its own body.
Node::~Node() { ++destroyed; }

struct Leaf : Node {
    int w;
    Leaf(int k) : w(k) {}
    ~Leaf() { ++destroyed; }
    int weight() const { return w; }
};

int callThrough(Printer *p, int (Printer::*f)(int), int v) { return (p->*f)(v); }

int main() {
    Counting<int> ints(1, 2, 10);
    Source<int> *si = &ints;
    if (si->sum(4) != 1 + 3 + 5 + 7 || si->left() != 6)
        return 1;
    Counting<long> longs(5000000000L, 1, 3);
    Source<long> *sl = &longs;
    // The operands run left to right: next() takes 5000000000, then sum(2) adds 5000000001 and
    // 5000000002, leaving none.
    if (sl->next() != 5000000000L || sl->sum(2) != 10000000003L || sl->left() != 0)
        return 2;
    Loud loud;
    Printer plain;
    Printer *p = &loud;
    if (p->put(3) != 30 || p->put('a') != 1097 || plain.put(3) != 3)
        return 3;
    if ((*p)(6, 7) != 42 || plain(6, 7) != 13)
        return 4;
    if (*p == plain || !(*p == loud) || !(plain == plain))
        return 5;
    if (loud.self()->only() != 77 || plain.self() != &plain)
        return 6;
    // The member pointer names Printer's function, yet the call still dispatches on the object: 4
    // * 10 for loud, 4 + 1 for plain.
    if (callThrough(p, &Printer::scaled, 4) != 40 || callThrough(&plain, &Printer::scaled, 4) != 5)
        return 7;
    Node *n = new Leaf(9);
    int w = n->weight();
    delete n;
    // One delete counts twice, once in ~Leaf and once in ~Node.
    if (w != 9 || destroyed != 2)
        return 8;
    return 0;
}
