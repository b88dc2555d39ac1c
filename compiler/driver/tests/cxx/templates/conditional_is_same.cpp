// Hand-written type traits: is_same, conditional, remove_const and remove_pointer, combined so that
// a function picks its working type at compile time.
template <class A, class B> struct IsSame { static const bool value = false; };
// Matches only when both arguments are exactly the same type; int and const int differ, so they
// fall to the primary template.
template <class A> struct IsSame<A, A> { static const bool value = true; };
template <bool C, class T, class F> struct Conditional { typedef T type; };
template <class T, class F> struct Conditional<false, T, F> { typedef F type; };
template <class T> struct RemoveConst { typedef T type; };
// Strips only the outermost const: const int *const becomes const int *, whose pointee stays
// const.
template <class T> struct RemoveConst<const T> { typedef T type; };
template <class T> struct RemovePointer { typedef T type; };
template <class T> struct RemovePointer<T *> { typedef T type; };

template <class T> struct Wider {
    // A type smaller than long becomes long, and any other is kept: char widens, double does not.
    typedef typename Conditional<(sizeof(T) < sizeof(long)), long, T>::type type;
};
template <class T> typename Wider<T>::type widen(T v) { return v; }

int main() {
    if (!IsSame<int, int>::value || IsSame<int, long>::value || IsSame<int, const int>::value)
        return 1;
    if (!IsSame<Conditional<true, char, int>::type, char>::value)
        return 2;
    if (!IsSame<Conditional<false, char, int>::type, int>::value)
        return 3;
    if (!IsSame<RemoveConst<const short>::type, short>::value)
        return 4;
    // The inner trait has to run first, since T * does not match a pointer that is itself const.
    // The steps give const int *, then const int.
    if (!IsSame<RemovePointer<RemoveConst<const int *const>::type>::type, const int>::value)
        return 5;
    // sizeof looks only at the return type here; neither call is executed.
    if (sizeof(widen('a')) != sizeof(long) || sizeof(widen(1.0)) != sizeof(double))
        return 6;
    if (widen('a') != 'a')
        return 7;
    return 0;
}
