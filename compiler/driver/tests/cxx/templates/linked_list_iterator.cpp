// A singly linked list class template over nodes from a fixed pool, with a nested iterator class
// (operators *, ->, ++ and !=), and function templates over any iterator: sum, find_if with a
// lambda, and equality of two ranges.
template <class T, int Cap> class List {
    struct Node {
        T value;
        Node *next;
    };
    // Nodes are taken from pool in order through used and never move, so an iterator stays valid
    // across push_back.
    Node pool[Cap];
    int used;
    Node *first, *last;

public:
    class iterator {
        Node *at;

    public:
        explicit iterator(Node *n) : at(n) {}
        T &operator*() const { return at->value; }
        T *operator->() const { return &at->value; }
        iterator &operator++() {
            at = at->next;
            return *this;
        }
        bool operator!=(const iterator &o) const { return at != o.at; }
    };
    List() : used(0), first(0), last(0) {}
    void push_back(const T &v) {
        Node *n = &pool[used++];
        n->value = v;
        // The null next marks the tail and equals what end() holds, so ++ on the last node's
        // iterator gives end().
        n->next = 0;
        // A null last means the list is empty, and then the new node must become first as well.
        if (last)
            last->next = n;
        else
            first = n;
        last = n;
    }
    iterator begin() { return iterator(first); }
    iterator end() { return iterator(0); }
};

// The type of init, not the element type, decides the type of the running total.
template <class It, class T> T sum(It first, It last, T init) {
    for (; first != last; ++first)
        init = init + *first;
    return init;
}
// Returns last if pred holds for no element.
template <class It, class P> It findIf(It first, It last, P pred) {
    for (; first != last; ++first)
        if (pred(*first))
            break;
    return first;
}
// Only the first range has an end, so b must supply at least as many elements; extra ones are
// ignored. Separate types A and B let a list iterator be compared with a plain int pointer.
template <class A, class B> bool equalRanges(A a, A aEnd, B b) {
    for (; a != aEnd; ++a, ++b)
        if (!(*a == *b))
            return false;
    return true;
}

struct Point {
    int x, y;
};

int main() {
    List<int, 8> l;
    for (int i = 1; i <= 5; ++i)
        l.push_back(i * i);
    if (sum(l.begin(), l.end(), 0) != 55)
        return 1;
    // Among 1, 4, 9, 16, 25 the first value above 10 is 16.
    List<int, 8>::iterator big = findIf(l.begin(), l.end(), [](int v) { return v > 10; });
    if (*big != 16)
        return 2;
    int expect[5] = {1, 4, 9, 16, 25};
    if (!equalRanges(l.begin(), l.end(), expect))
        return 3;
    List<Point, 2> pts;
    Point p = {3, 4};
    pts.push_back(p);
    if (pts.begin()->y != 4)
        return 4;
    return 0;
}
