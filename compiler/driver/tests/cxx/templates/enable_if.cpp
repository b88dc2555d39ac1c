// enable_if written by hand: overloads removed by substitution failure in the return type and in a
// defaulted template parameter, choosing between integer and pointer versions.
template <bool B, class T = void> struct EnableIf {};
template <class T> struct EnableIf<true, T> { typedef T type; };
template <class T> struct IsPointer { static const bool value = false; };
template <class T> struct IsPointer<T *> { static const bool value = true; };
template <class T> struct IsSmall { static const bool value = sizeof(T) <= sizeof(short); };

template <class T> typename EnableIf<IsPointer<T>::value, int>::type classify(T) { return 1; }
template <class T> typename EnableIf<!IsPointer<T>::value, int>::type classify(T) { return 2; }

template <class T> typename EnableIf<IsSmall<T>::value, int>::type size(T) { return 10; }
template <class T> typename EnableIf<!IsSmall<T>::value, int>::type size(T) { return 20; }

template <class T, class = typename EnableIf<IsPointer<T>::value>::type> int deref(T p) {
    return *p;
}
int deref(long v) { return static_cast<int>(v) + 1000; }

int main() {
    int i = 5;
    if (classify(&i) != 1 || classify(i) != 2 || classify("text") != 1)
        return 1;
    if (size('a') != 10 || size(static_cast<short>(1)) != 10 || size(1.0) != 20)
        return 2;
    if (deref(&i) != 5 || deref(7L) != 1007)
        return 3;
    return 0;
}
