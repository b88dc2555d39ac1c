// Template template parameters: a class built over a container template chosen by its user, a
// function template deducing the template of its argument, and a default template template
// argument.
template <class T> struct Single {
    T item;
    int capacity() const { return 1; }
};
template <class T> struct Triple {
    T items[3];
    int capacity() const { return 3; }
};

template <template <class> class C, class T> struct Store {
    C<T> inner;
    int capacity() const { return inner.capacity(); }
    int elementSize() const { return sizeof(T); }
};

template <template <class> class C> struct Rebind {
    typedef C<char> chars;
    typedef C<long> longs;
};

template <template <class> class C, class T> int capacityOf(const C<T> &c) {
    return c.capacity() * 100 + sizeof(T);
}

template <class T, template <class> class C = Triple> struct Defaulted { C<T> inner; };

int main() {
    Store<Single, int> s;
    Store<Triple, char> t;
    if (s.capacity() != 1 || t.capacity() != 3 || t.elementSize() != 1)
        return 1;
    if (sizeof(Rebind<Triple>::chars) != 3 || sizeof(Rebind<Single>::longs) != sizeof(long))
        return 2;
    Triple<short> ts;
    if (capacityOf(ts) != 300 + static_cast<int>(sizeof(short)))
        return 3;
    Defaulted<char> d;
    Defaulted<char, Single> e;
    if (sizeof(d) != 3 || sizeof(e) != 1)
        return 4;
    return 0;
}
