// Forwarding a type pack through template argument lists: a wrapper hands its whole pack on to
// another template, puts fixed types before and after it, has each element transformed by a
// pattern (a pointer to it, a metafunction's result), and takes two packs apart again.
template <class... T> struct List { static const int size = sizeof...(T); };

// The first type of a pack, and the pack without it.
template <class L> struct Front;
template <class H, class... T> struct Front<List<H, T...> > {
    typedef H type;
    typedef List<T...> rest;
};

// Whether two types are the same.
template <class A, class B> struct Same { static const bool value = false; };
template <class A> struct Same<A, A> { static const bool value = true; };

template <class... T> struct Wrapper {
    typedef List<T...> plain;
    typedef List<char, T..., long> framed;
    typedef List<T *...> pointers;
    typedef List<const T...> constants;
};

template <class T> struct Widen { typedef T type; };
template <> struct Widen<char> { typedef int type; };
template <> struct Widen<short> { typedef int type; };
template <class... T> struct WidenAll { typedef List<typename Widen<T>::type...> type; };

// Two lists joined into one.
template <class A, class B> struct Concat;
template <class... A, class... B> struct Concat<List<A...>, List<B...> > {
    typedef List<A..., B...> type;
};

// A pack forwarded to a function template's explicit arguments and counted there.
template <class... T> int countOf() { return List<T...>::size; }
template <class... T> struct Forward {
    static int count() { return countOf<T...>() + countOf<int, T...>() * 10; }
};

int main() {
    typedef Wrapper<short, double> W;
    if (!Same<W::plain, List<short, double> >::value || W::plain::size != 2)
        return 1;
    if (!Same<W::framed, List<char, short, double, long> >::value)
        return 2;
    if (!Same<W::pointers, List<short *, double *> >::value)
        return 3;
    if (!Same<W::constants, List<const short, const double> >::value)
        return 4;
    if (!Same<WidenAll<char, long, short>::type, List<int, long, int> >::value)
        return 5;
    typedef Concat<List<int, char>, List<> >::type Joined;
    if (!Same<Joined, List<int, char> >::value ||
        !Same<Concat<List<>, List<long> >::type, List<long> >::value)
        return 6;
    if (!Same<Front<Joined>::type, int>::value || !Same<Front<Joined>::rest, List<char> >::value)
        return 7;
    if (Forward<char, char, char>::count() != 43 || Forward<>::count() != 10)
        return 8;
    return 0;
}
