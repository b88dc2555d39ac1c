// Dependent names: "typename" before a nested type of a template parameter, "template" before a
// member template of a dependent object and of a dependent class, and a base class member reached
// through this->.
struct IntTraits {
    typedef int value_type;
    typedef long wide_type;
    template <class U> static U cast(int v) { return static_cast<U>(v); }
};
struct CharTraits {
    typedef char value_type;
    typedef short wide_type;
    template <class U> static U cast(int v) { return static_cast<U>(v + 1); }
};

template <class Tr> typename Tr::wide_type widen(typename Tr::value_type v) {
    typename Tr::wide_type w = v;
    return w * 2;
}
template <class Tr> long castBoth(int v) { return Tr::template cast<long>(v); }

struct Maker {
    template <int N> int times(int v) const { return v * N; }
};
template <class M> int useMaker(const M &m) { return m.template times<3>(5); }

template <class T> struct Base {
    T stored;
    int baseValue() const { return 11; }
    template <class U> struct Inner { U u[2]; };
};
template <class T> struct Derived : Base<T> {
    int both() const { return this->baseValue() + static_cast<int>(this->stored); }
    typedef typename Base<T>::template Inner<T> pair;
};

int main() {
    if (widen<IntTraits>(21) != 42L || sizeof(widen<CharTraits>('a')) != sizeof(short))
        return 1;
    if (castBoth<IntTraits>(4) != 4 || castBoth<CharTraits>(4) != 5)
        return 2;
    Maker m;
    if (useMaker(m) != 15)
        return 3;
    Derived<char> d;
    d.stored = 4;
    if (d.both() != 15)
        return 4;
    if (sizeof(Derived<short>::pair) != 2 * sizeof(short))
        return 5;
    return 0;
}
