// An enumerator of a class template whose value comes from a constexpr member function of the
// same template: the value is worked out for each instance, from its own template argument too.
template <class T> struct Table {
    static constexpr int twice(int x) { return x * 2; }
    static constexpr int scaled(int x) { return x * int(sizeof(T)); }
    enum { fixed = twice(2), bySize = scaled(3), next };
    int cells[fixed];
};

int main() {
    if (Table<char>::fixed != 4 || Table<char>::bySize != 3 || Table<char>::next != 4)
        return 1;
    if (Table<short>::bySize != 3 * int(sizeof(short)) ||
        Table<short>::next != Table<short>::bySize + 1)
        return 2;
    Table<int> t;
    return sizeof(t.cells) == 4 * sizeof(int) ? 0 : 3;
}
