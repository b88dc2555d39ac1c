// sizeof... over type packs and function parameter packs: counts of a class template's pack, of a
// deduced pack after fixed parameters, of an empty pack, and a pack counted in a constant
// that sizes an array member.
template <class... T> struct Count {
    static const int value = sizeof...(T);
    char slots[sizeof...(T) + 1];
};
template <class... T> int countArgs(T... args) { return sizeof...(args); }
template <class A, class... T> int tailCount(A, T...) { return sizeof...(T); }
template <class... T> int fromInstance(Count<T...> &) { return sizeof...(T) * 100; }
template <int... N> struct Ints { static const int value = sizeof...(N); };

int main() {
    if (Count<>::value != 0 || Count<int, char, long>::value != 3)
        return 1;
    if (sizeof(Count<int, int>) != 3 || sizeof(Count<>) != 1)
        return 2;
    if (countArgs() != 0 || countArgs(1, 2, 3) != 3)
        return 3;
    if (tailCount(1) != 0 || tailCount(1, 'a', 2.0) != 2)
        return 4;
    Count<char, short> c;
    if (fromInstance(c) != 200)
        return 5;
    if (Ints<>::value != 0 || Ints<1, 2, 3, 4>::value != 4)
        return 6;
    return 0;
}
