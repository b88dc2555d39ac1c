// Detection by substitution failure in C++03 style: overloaded function templates whose
// parameter types name a member (T::type, a member function pointer of a given signature, a
// static constant) are chosen or dropped, and sizeof of the chosen overload's return type turns
// the choice into a constant that selects a specialisation.
typedef char Yes;
struct No {
    char pad[2];
};

template <class T> struct HasType {
    template <class U> static Yes test(typename U::type *);
    template <class U> static No test(...);
    static const bool value = sizeof(test<T>(0)) == sizeof(Yes);
};

template <class T, T> struct Check {};
template <class T> struct HasSize {
    template <class U> static Yes test(Check<int (U::*)() const, &U::size> *);
    template <class U> static No test(...);
    static const bool value = sizeof(test<T>(0)) == sizeof(Yes);
};

template <int N> struct IntTag {};
template <class T> struct HasLimit {
    template <class U> static Yes test(IntTag<U::limit> *);
    template <class U> static No test(...);
    static const bool value = sizeof(test<T>(0)) == sizeof(Yes);
};

struct WithType {
    typedef int type;
};
struct WithSize {
    int size() const { return 3; }
};
struct WrongSize {
    long size() { return 4; }
};
struct WithLimit {
    static const int limit = 9;
};

// The detected property chooses an implementation.
template <class T, bool = HasSize<T>::value> struct Measure {
    static int of(const T &) { return -1; }
};
template <class T> struct Measure<T, true> {
    static int of(const T &t) { return t.size(); }
};

int main() {
    if (!HasType<WithType>::value || HasType<int>::value || HasType<WithSize>::value)
        return 1;
    if (!HasSize<WithSize>::value || HasSize<WrongSize>::value || HasSize<WithType>::value)
        return 2;
    if (!HasLimit<WithLimit>::value || HasLimit<WithType>::value)
        return 3;
    WithSize s;
    WrongSize w;
    if (Measure<WithSize>::of(s) != 3 || Measure<WrongSize>::of(w) != -1)
        return 4;
    return 0;
}
