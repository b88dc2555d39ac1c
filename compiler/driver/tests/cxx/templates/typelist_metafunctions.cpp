// Type lists and metafunctions written by hand: the length of a list, the type at an index, the
// index of a type, and whether a list contains a type, all checked through sizes and constants.
struct Nil {};
template <class H, class T> struct Cons {};

template <class L> struct Length;
template <> struct Length<Nil> { static const int value = 0; };
template <class H, class T> struct Length<Cons<H, T> > {
    static const int value = 1 + Length<T>::value;
};

template <class L, int I> struct At;
template <class H, class T> struct At<Cons<H, T>, 0> { typedef H type; };
template <class H, class T, int I> struct At<Cons<H, T>, I> {
    typedef typename At<T, I - 1>::type type;
};

template <class L, class X> struct IndexOf;
template <class X> struct IndexOf<Nil, X> { static const int value = -1; };
template <class T, class X> struct IndexOf<Cons<X, T>, X> { static const int value = 0; };
template <class H, class T, class X> struct IndexOf<Cons<H, T>, X> {
    static const int rest = IndexOf<T, X>::value;
    static const int value = rest < 0 ? -1 : rest + 1;
};

struct Big {
    char bytes[13];
};
typedef Cons<char, Cons<short, Cons<Big, Cons<double, Nil> > > > List;

int main() {
    if (Length<Nil>::value != 0 || Length<List>::value != 4)
        return 1;
    if (sizeof(At<List, 0>::type) != 1 || sizeof(At<List, 2>::type) != 13)
        return 2;
    if (sizeof(At<List, 3>::type) != sizeof(double))
        return 3;
    if (IndexOf<List, char>::value != 0 || IndexOf<List, Big>::value != 2)
        return 4;
    if (IndexOf<List, int>::value != -1)
        return 5;
    return 0;
}
