// Nested typedefs of class templates used through dependent names: an iterator type taken from
// a container parameter, a value type from traits with a specialisation for pointers, and a
// rebinding member template reached with "typename ... ::template".
template <class T> struct Traits {
    typedef T value_type;
    typedef T &reference;
};
template <class T> struct Traits<T *> {
    typedef T value_type;
    typedef T &reference;
};

template <class T, int N> struct Array {
    typedef T value_type;
    typedef T *iterator;
    T data[N];
    iterator begin() { return data; }
    iterator end() { return data + N; }
    template <class U> struct rebind { typedef Array<U, N> other; };
};

template <class C> typename C::value_type total(C &c) {
    typename C::value_type s = 0;
    for (typename C::iterator it = c.begin(); it != c.end(); ++it)
        s += *it;
    return s;
}
template <class It> typename Traits<It>::value_type front(It it) {
    typename Traits<It>::reference r = *it;
    return r;
}
template <class C> int reboundSize() { return sizeof(typename C::template rebind<char>::other); }

int main() {
    Array<int, 4> a = {{1, 2, 3, 4}};
    if (total(a) != 10)
        return 1;
    Array<double, 2> d = {{0.5, 0.25}};
    if (total(d) != 0.75)
        return 2;
    if (front(a.begin() + 2) != 3)
        return 3;
    if (reboundSize<Array<long, 6> >() != 6)
        return 4;
    return 0;
}
