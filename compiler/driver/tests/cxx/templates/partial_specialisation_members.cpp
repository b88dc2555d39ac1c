// A partial specialisation with members of its own: a smart-pointer-like holder specialised for
// pointers dereferences, the primary copies, and the specialisation's member functions are
// instantiated with the deduced parts of the pattern.
template <class T> struct Holder {
    T item;
    explicit Holder(T v) : item(v) {}
    T get() const { return item; }
    int depth() const { return 0; }
};
template <class T> struct Holder<T *> {
    T *item;
    explicit Holder(T *p) : item(p) {}
    T get() const { return *item; }
    int depth() const { return 1 + Holder<T>(*item).depth(); }
};

template <class K, class V> struct Map2 {
    K k;
    V v;
    int tag() const { return 1; }
};
template <class V> struct Map2<int, V> {
    V slots[4];
    int tag() const { return 2; }
    V &at(int i) { return slots[i]; }
};

int main() {
    Holder<int> a(5);
    if (a.get() != 5 || a.depth() != 0)
        return 1;
    int x = 9;
    int *px = &x;
    Holder<int *> b(px);
    if (b.get() != 9 || b.depth() != 1)
        return 2;
    Holder<int **> c(&px);
    if (c.get() != px || c.depth() != 2)
        return 3;
    Map2<char, char> m1;
    Map2<int, long> m2;
    if (m1.tag() != 1 || m2.tag() != 2)
        return 4;
    m2.at(3) = 77;
    if (m2.slots[3] != 77 || sizeof(m2) != 4 * sizeof(long))
        return 5;
    return 0;
}
