// Non-deduced contexts: a parameter of a nested type of a template (typename Id<T>::type)
// deduces nothing, so T comes from another argument (also a class template's argument) or an
// explicit argument, and that parameter then converts its argument like a non-template
// parameter would, where a deduced one would have conflicted.
template <class T> struct Id { typedef T type; };

template <class T> T clampTo(T v, typename Id<T>::type low, typename Id<T>::type high) {
    return v < low ? low : v > high ? high : v;
}

template <class T> T fromInt(typename Id<T>::type v) { return v; }

template <class T> T plain(T v, T low) { return v < low ? low : v; }
template <class T> T mixed(T v, typename Id<T>::type low) { return v < low ? low : v; }

template <class T, int N> struct Array { T cell[N]; };
template <class T, int N> int length(const Array<T, N> &, typename Id<T>::type scale) {
    return N * scale;
}

int main() {
    // T is double from the first argument; the ints convert.
    if (clampTo(2.5, 0, 2) != 2.0 || clampTo(-1.0, 0, 3) != 0.0)
        return 1;
    // Only an explicit argument can give T here; 65.7 converts to the int it names.
    if (fromInt<int>(65.7) != 65 || fromInt<char>(66) != 'B')
        return 2;
    // plain(0.5, 1) would deduce T twice, as double and int; mixed deduces it once.
    if (mixed(0.5, 1) != 1.0 || plain(0.5, 1.0) != 1.0 || mixed('a', 100) != 'd')
        return 3;
    Array<short, 4> a;
    if (length(a, 2.9) != 8)
        return 4;
    return 0;
}
