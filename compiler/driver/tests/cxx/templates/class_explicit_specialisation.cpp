// Explicit specialisation of a class template: the specialised class has its own members and
// layout, unrelated to the primary, and a member function of one instance can be specialised alone.
template <class T> struct Traits {
    static int id() { return 0; }
    T value;
};
template <> struct Traits<char> {
    static int id() { return 1; }
    int extra[3];
};
template <> struct Traits<double> {
    static int id() { return 2; }
};

template <class T> struct Named {
    int code() const { return 10; }
};
template <> int Named<long>::code() const { return 20; }

template <bool B> struct Flag { static const int value = 0; };
template <> struct Flag<true> { static const int value = 1; };

int main() {
    if (Traits<int>::id() != 0 || Traits<char>::id() != 1 || Traits<double>::id() != 2)
        return 1;
    if (sizeof(Traits<char>) != 3 * sizeof(int))
        return 2;
    Traits<int> t;
    t.value = 5;
    if (t.value != 5)
        return 3;
    Named<int> a;
    Named<long> b;
    if (a.code() != 10 || b.code() != 20)
        return 4;
    if (Flag<false>::value != 0 || Flag<true>::value != 1 || Flag<(3 > 2)>::value != 1)
        return 5;
    return 0;
}
