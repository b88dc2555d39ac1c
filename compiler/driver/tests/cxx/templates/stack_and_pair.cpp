// A linked stack and a pair as class templates: a stack of pairs, copying with a deep-copy
// constructor, a make_pair function template deducing both types, and comparison of pairs.
typedef decltype(sizeof(0)) Size;
// Placement form: it allocates nothing, so push can construct a node inside the pool.
inline void *operator new(Size, void *where) { return where; }

template <class A, class B> struct Pair {
    A first;
    B second;
    // The empty initialisers value-initialise both members, so the ints of a default pair are
    // zero.
    Pair() : first(), second() {}
    Pair(const A &a, const B &b) : first(a), second(b) {}
    bool operator==(const Pair &o) const { return first == o.first && second == o.second; }
};
template <class A, class B> Pair<A, B> makePair(A a, B b) { return Pair<A, B>(a, b); }

template <class T, int Cap> class Stack {
    struct Node {
        T value;
        Node *below;
    };
    // Raw storage in longs, for alignment, with the byte count padded before the division so
    // truncation cannot leave it short. With 16-byte nodes, 8-byte longs and Cap 8, that is 8 * 23
    // / 8 = 23 longs.
    long pool[Cap * (sizeof(Node) + sizeof(long) - 1) / sizeof(long)];
    Node *top;
    // Next unused slot. pop leaves it alone, so Cap limits the total number of pushes, not the
    // depth.
    int used;

public:
    Stack() : top(0), used(0) {}
    // Links point into the owner's own pool, so a memberwise copy would still refer to other's
    // nodes.
    Stack(const Stack &other) : top(0), used(0) {
        const Node *chain[Cap];
        int n = 0;
        for (const Node *p = other.top; p; p = p->below)
            chain[n++] = p;
        // chain runs from the top down, so pushing it backwards rebuilds the same order.
        while (n > 0)
            push(chain[--n]->value);
    }
    void push(const T &v) {
        Node *node = new (reinterpret_cast<Node *>(pool) + used++) Node;
        node->value = v;
        node->below = top;
        top = node;
    }
    // The stack must not be empty, as top is dereferenced without a check.
    T pop() {
        T v = top->value;
        top = top->below;
        return v;
    }
    bool empty() const { return top == 0; }
};

int main() {
    Stack<Pair<int, char>, 8> s;
    s.push(makePair(1, 'a'));
    s.push(makePair(2, 'b'));
    s.push(Pair<int, char>(3, 'c'));
    Stack<Pair<int, char>, 8> copy(s);
    if (!(s.pop() == makePair(3, 'c')) || !(s.pop() == makePair(2, 'b')))
        return 1;
    if (s.pop().second != 'a' || !s.empty())
        return 2;
    if (copy.pop().first != 3 || copy.pop().first != 2 || copy.pop().first != 1 || !copy.empty())
        return 3;
    Pair<long, double> p = makePair(5L, 0.5);
    if (p.first != 5 || p.second != 0.5)
        return 4;
    Pair<int, int> z;
    if (z.first != 0 || z.second != 0)
        return 5;
    return 0;
}
