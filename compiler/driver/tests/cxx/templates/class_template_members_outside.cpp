// Members of a class template defined outside the class: member functions, a constructor, a
// static data member, a nested class and its member, each instantiated for two argument types.
template <class T> class Ring {
public:
    struct Slot {
        T value;
        bool used;
        void clear();
    };
    Ring();
    bool put(const T &v);
    bool take(T &out);
    int size() const;
    static int rings;

private:
    Slot slots[4];
    int head, count;
};

// Each instance of the template gets its own counter, so the two Ring<char> objects in main count
// to 2 while Ring<int> stays at 1. The constructor raises it and nothing lowers it.
template <class T> int Ring<T>::rings = 0;
template <class T> void Ring<T>::Slot::clear() { used = false; }
template <class T> Ring<T>::Ring() : head(0), count(0) {
    ++rings;
    for (int i = 0; i < 4; ++i)
        slots[i].clear();
}
template <class T> bool Ring<T>::put(const T &v) {
    if (count == 4)
        return false;
    // The slot after the newest element, wrapped to the array. With head 1 and count 3 the index
    // is (1 + 3) % 4 = 0. The increment must come after the full check, or a refused put would
    // still grow count.
    Slot &s = slots[(head + count++) % 4];
    s.value = v;
    s.used = true;
    return true;
}
// On an empty ring this returns false and leaves out untouched. The draining loop in main relies
// on the false result to stop.
template <class T> bool Ring<T>::take(T &out) {
    if (count == 0)
        return false;
    out = slots[head].value;
    slots[head].clear();
    head = (head + 1) % 4;
    --count;
    return true;
}
template <class T> int Ring<T>::size() const { return count; }

int main() {
    Ring<int> r;
    for (int i = 1; i <= 5; ++i)
        if (r.put(i * 3) != (i <= 4))
            return 1;
    int v = 0;
    if (!r.take(v) || v != 3 || r.size() != 3)
        return 2;
    // The take above freed slot 0, so 99 wraps into it and still comes out last, after 6, 9 and
    // 12.
    r.put(99);
    int last = 0;
    while (r.take(v))
        last = v;
    if (last != 99 || r.size() != 0)
        return 3;
    Ring<char> c1, c2;
    if (Ring<char>::rings != 2 || Ring<int>::rings != 1)
        return 4;
    char ch = 0;
    c1.put('q');
    if (!c1.take(ch) || ch != 'q' || c2.take(ch))
        return 5;
    return 0;
}
