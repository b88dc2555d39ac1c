// Tag dispatch: integral-constant types written by hand select an overload at compile time,
// for integer versus other types and for pointer versus object arguments.
template <class T, T V> struct Constant { static const T value = V; };
// True and False are distinct types, which lets overload resolution tell them apart.
typedef Constant<bool, true> True;
typedef Constant<bool, false> False;

// Only the exact types specialised below count as integral, so short falls back to False.
template <class T> struct IsIntegral : False {};
template <> struct IsIntegral<int> : True {};
template <> struct IsIntegral<long> : True {};
template <> struct IsIntegral<char> : True {};
template <class T> struct IsPointer : False {};
template <class T> struct IsPointer<T *> : True {};

template <class T> int halveImpl(T v, True) { return static_cast<int>(v / 2); }
// Rounds a half up: 7.0 gives 3.5 + 0.5 = 4, where the integer overload truncates 7 / 2 to 3.
template <class T> int halveImpl(T v, False) { return static_cast<int>(v * 0.5 + 0.5); }
// The trait object converts to its one base, True or False, and that picks the overload.
template <class T> int halve(T v) { return halveImpl(v, IsIntegral<T>()); }

// Only the chosen body is instantiated, so *v is never compiled for a plain int.
template <class T> int valueOf(T v, True) { return *v; }
template <class T> int valueOf(T v, False) { return v; }
template <class T> int read(T v) { return valueOf(v, IsPointer<T>()); }

int main() {
    if (halve(7) != 3 || halve(7L) != 3 || halve(7.0) != 4)
        return 1;
    if (!IsIntegral<char>::value || IsIntegral<double>::value || IsIntegral<short>::value)
        return 2;
    int x = 42;
    if (read(&x) != 42 || read(17) != 17)
        return 3;
    if (Constant<int, 5>::value != 5)
        return 4;
    return 0;
}
