// A constexpr local declared after the return of a function template's instance, where no code
// is reachable any more: it is still given its place and the function returns what it should.
template <class T> int early(T v) {
    return v + 1;
    constexpr int unused = 3;
}
template <class T> int late(T v, bool stop) {
    if (stop)
        return v;
    constexpr T step = 2;
    return v + step;
}
int main() {
    if (early(4) != 5)
        return 1;
    if (late(4, true) != 4 || late(4, false) != 6)
        return 2;
    return 0;
}
