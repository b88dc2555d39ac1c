// Variadic class templates recursing over their type pack: the largest size among the types, the
// position of a type in the pack, whether all types are the same size, and a storage class whose
// buffer fits any of its types.
template <class... T> struct MaxSize;
template <class T> struct MaxSize<T> { static const int value = sizeof(T); };
template <class T, class... Rest> struct MaxSize<T, Rest...> {
    static const int rest = MaxSize<Rest...>::value;
    static const int value = static_cast<int>(sizeof(T)) > rest ? static_cast<int>(sizeof(T))
                                                                : rest;
};

template <class X, class... T> struct Find;
template <class X> struct Find<X> { static const int value = -100; };
template <class X, class... Rest> struct Find<X, X, Rest...> { static const int value = 0; };
template <class X, class T, class... Rest> struct Find<X, T, Rest...> {
    static const int value = 1 + Find<X, Rest...>::value;
};

template <class... T> struct AllSameSize { static const bool value = true; };
template <class A, class B, class... Rest> struct AllSameSize<A, B, Rest...> {
    static const bool value = sizeof(A) == sizeof(B) && AllSameSize<B, Rest...>::value;
};

template <class... T> struct Storage { char bytes[MaxSize<T...>::value]; };

struct Big {
    char c[11];
};

int main() {
    if (MaxSize<char>::value != 1 || MaxSize<char, Big, short>::value != 11)
        return 1;
    if (Find<short, char, int, short>::value != 2 || Find<char, char>::value != 0)
        return 2;
    if (Find<long, char, int>::value >= 0)
        return 3;
    if (!AllSameSize<int, unsigned, int>::value || AllSameSize<char, Big>::value)
        return 4;
    if (sizeof(Storage<char, Big, short>) != 11)
        return 5;
    return 0;
}
