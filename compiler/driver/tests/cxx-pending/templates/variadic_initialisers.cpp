// Fails on kvcc at every level: error 0425 "Syntax error in expression before '...'"
// at each pack expansion in a call or braced list (off in every dialect of kvcpp).

// Pack expansion in initialisers: a braced array initialiser built from a pack, with a pattern
// applied to each element, and a pack of non-type values filling a static table.
template <class... T> int total(T... args) {
    int values[] = {0, args...};
    int s = 0;
    for (unsigned i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        s += values[i];
    return s;
}
template <class... T> int squares(T... args) {
    int values[sizeof...(T)] = {args * args...};
    int s = 0;
    for (unsigned i = 0; i < sizeof...(T); ++i)
        s += values[i];
    return s;
}
template <int... N> struct Table {
    static int at(int i) {
        static const int data[] = {N...};
        return data[i];
    }
};

int main() {
    if (total() != 0 || total(1, 2, 3) != 6)
        return 1;
    if (squares(1, 2, 3) != 14)
        return 2;
    if (Table<5, 7, 11>::at(0) != 5 || Table<5, 7, 11>::at(2) != 11)
        return 3;
    return 0;
}
