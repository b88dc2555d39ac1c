// A non-type pack laid out as data: a class template recursing through partial specialisation
// keeps one member per value, so an object of Table<5, 7, 11> holds the values in order, set by
// its constructors; a static member array of a variadic class template, sized by sizeof... and
// defined outside the class, is filled from it; a lookup, a search and a sum run over the values.
template <int... N> struct Table;
template <> struct Table<> {
    static const int size = 0;
    int at(int) const { return -1; }
    int find(int, int) const { return -1; }
    void copyTo(int *) const {}
};
template <int First, int... Rest> struct Table<First, Rest...> {
    static const int size = 1 + sizeof...(Rest);
    int value;
    Table<Rest...> rest;
    Table() : value(First) {}
    int at(int i) const { return i == 0 ? value : rest.at(i - 1); }
    int find(int v, int from) const { return v == value ? from : rest.find(v, from + 1); }
    void copyTo(int *out) const {
        *out = value;
        rest.copyTo(out + 1);
    }
};

template <int... N> struct Data {
    static int values[sizeof...(N) + 1];
    static int filled;
    static int *get() {
        if (!filled) {
            Table<N...> t;
            t.copyTo(values);
            values[sizeof...(N)] = 0;
            filled = 1;
        }
        return values;
    }
};
template <int... N> int Data<N...>::values[sizeof...(N) + 1];
template <int... N> int Data<N...>::filled = 0;

int main() {
    Table<5, 7, 11> t;
    if (t.at(0) != 5 || t.at(2) != 11 || t.at(3) != -1)
        return 1;
    if (t.find(7, 0) != 1 || t.find(4, 0) != -1)
        return 2;
    if (Table<5, 7, 11>::size != 3 || Table<>::size != 0)
        return 3;
    if (Table<1, 2, 3, 4>().at(3) != 4 || Table<9>().find(9, 0) != 0)
        return 4;
    int *primes = Data<2, 3, 5, 7, 11>::get();
    int s = 0;
    for (int i = 0; primes[i] != 0; ++i)
        s += primes[i];
    if (s != 28 || Data<2, 3, 5, 7, 11>::get() != primes)
        return 5;
    if (Data<>::get()[0] != 0 || sizeof(Data<1, 2>::values) != 3 * sizeof(int))
        return 6;
    return 0;
}
