// Fails on kvcc at every level: error 0425 "Syntax error in expression before '...'"
// at each pack expansion in a call or braced list (off in every dialect of kvcpp).

// Variadic function templates that recurse over their pack: a sum peels one argument at a time down
// to a single-argument overload, and a maximum does the same over mixed integer types.
template <class T> T sum(T v) { return v; }
template <class T, class... Rest> T sum(T first, Rest... rest) { return first + sum(rest...); }

template <class T> long largest(T v) { return v; }
template <class T, class... Rest> long largest(T first, Rest... rest) {
    long tail = largest(rest...);
    return first > tail ? first : tail;
}

int countAll() { return 0; }
template <class T, class... Rest> int countAll(T, Rest... rest) { return 1 + countAll(rest...); }

int main() {
    if (sum(5) != 5)
        return 1;
    if (sum(1, 2, 3, 4) != 10)
        return 2;
    if (sum(1L, 'a', static_cast<short>(2)) != 1L + 'a' + 2)
        return 3;
    if (largest(3, 9L, 'a', 4) != 'a')
        return 4;
    if (largest(-5, -7) != -5)
        return 5;
    if (countAll() != 0 || countAll(1, 'x', 2.0, 3L, "s") != 5)
        return 6;
    return 0;
}
