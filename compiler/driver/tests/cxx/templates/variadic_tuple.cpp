// A tuple-like class over a type pack built by recursive inheritance, with get<I> reaching an
// element through a helper class template that walks down I levels.
template <class... T> struct Tuple;
template <> struct Tuple<> {};
template <class H, class... T> struct Tuple<H, T...> : Tuple<T...> {
    H head;
    Tuple() : head() {}
};

template <int I, class Tup> struct Element;
template <class H, class... T> struct Element<0, Tuple<H, T...> > {
    typedef H type;
    static H &get(Tuple<H, T...> &t) { return t.head; }
};
template <int I, class H, class... T> struct Element<I, Tuple<H, T...> > {
    typedef typename Element<I - 1, Tuple<T...> >::type type;
    static type &get(Tuple<H, T...> &t) { return Element<I - 1, Tuple<T...> >::get(t); }
};

template <int I, class... T> typename Element<I, Tuple<T...> >::type &get(Tuple<T...> &t) {
    return Element<I, Tuple<T...> >::get(t);
}

int main() {
    Tuple<int, char, long> t;
    get<0>(t) = 10;
    get<1>(t) = 'k';
    get<2>(t) = 300000L;
    if (get<0>(t) != 10 || get<1>(t) != 'k' || get<2>(t) != 300000L)
        return 1;
    if (sizeof(get<1>(t)) != 1 || sizeof(get<2>(t)) != sizeof(long))
        return 2;
    Tuple<short> one;
    if (get<0>(one) != 0)
        return 3;
    Tuple<int, int> two;
    get<1>(two) = 4;
    get<0>(two) = get<1>(two) + 1;
    if (get<0>(two) != 5)
        return 4;
    return 0;
}
