// A fixed-capacity vector class template with pointer iterators, const and non-const access, and
// function templates over its iterators: find, count and reverse.
template <class T, int N> class FixedVector {
    T items[N];
    // The first used elements of items hold pushed values. All N elements exist from construction
    // on, so push_back assigns to a slot instead of constructing one.
    int used;

public:
    typedef T *iterator;
    typedef const T *const_iterator;
    FixedVector() : used(0) {}
    bool push_back(const T &v) {
        // A full vector refuses the value and stays unchanged.
        if (used == N)
            return false;
        items[used++] = v;
        return true;
    }
    int size() const { return used; }
    T &operator[](int i) { return items[i]; }
    const T &operator[](int i) const { return items[i]; }
    iterator begin() { return items; }
    // The end follows used, not N, so loops skip unfilled slots; a later push_back makes an
    // earlier end() one short.
    iterator end() { return items + used; }
    const_iterator begin() const { return items; }
    const_iterator end() const { return items + used; }
};

// Returns last when nothing matches, so callers compare the result with the end they passed.
template <class It, class T> It find(It first, It last, const T &v) {
    for (; first != last; ++first)
        if (*first == v)
            return first;
    return last;
}
template <class It, class T> int count(It first, It last, const T &v) {
    int n = 0;
    for (; first != last; ++first)
        n += *first == v;
    return n;
}
template <class T> void swapValues(T &a, T &b) {
    T t = a;
    a = b;
    b = t;
}
template <class It> void reverse(It first, It last) {
    // The first test keeps an empty range from being decremented. Then --last steps from
    // past-the-end onto a real element, and the second test stops in the middle: five elements
    // take two swaps before both meet on the third.
    while (first != last && first != --last) {
        swapValues(*first, *last);
        ++first;
    }
}

template <class T, int N> int sumAll(const FixedVector<T, N> &v) {
    int s = 0;
    // typename is required because const_iterator depends on T and N.
    for (typename FixedVector<T, N>::const_iterator it = v.begin(); it != v.end(); ++it)
        s += *it;
    return s;
}

int main() {
    FixedVector<int, 5> v;
    for (int i = 1; i <= 6; ++i)
        if (v.push_back(i * 10) != (i <= 5))
            return 1;
    if (v.size() != 5 || v[4] != 50)
        return 2;
    if (find(v.begin(), v.end(), 30) != v.begin() + 2 || find(v.begin(), v.end(), 31) != v.end())
        return 3;
    // The values are now 30, 20, 30, 40, 50, giving two matches for count.
    v[0] = 30;
    if (count(v.begin(), v.end(), 30) != 2)
        return 4;
    reverse(v.begin(), v.end());
    if (v[0] != 50 || v[1] != 40 || v[4] != 30)
        return 5;
    const FixedVector<int, 5> &cv = v;
    if (sumAll(cv) != 50 + 40 + 30 + 20 + 30)
        return 6;
    FixedVector<char, 3> letters;
    letters.push_back('c');
    letters.push_back('a');
    reverse(letters.begin(), letters.end());
    if (letters[0] != 'a' || *find(letters.begin(), letters.end(), 'c') != 'c')
        return 7;
    return 0;
}
