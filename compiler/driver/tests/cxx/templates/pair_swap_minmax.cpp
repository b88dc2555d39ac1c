// Small generic utilities as function templates over a pair class template: swap through
// references, min and max returning references into their arguments, a pair built from the
// extremes of an array, and a lexicographic comparison of pairs whose operator template is
// declared after the templates that use it (found by argument-dependent lookup).
template <class A, class B> struct Pair {
    A first;
    B second;
};
template <class A, class B> Pair<A, B> makePair(const A &a, const B &b) {
    Pair<A, B> p = {a, b};
    return p;
}
template <class T> void swap(T &a, T &b) {
    T t = a;
    a = b;
    b = t;
}
template <class T> const T &minOf(const T &a, const T &b) { return b < a ? b : a; }
template <class T> const T &maxOf(const T &a, const T &b) { return a < b ? b : a; }
template <class T, int N> Pair<T, T> extremes(const T (&a)[N]) {
    Pair<T, T> p = {a[0], a[0]};
    for (int i = 1; i < N; ++i) {
        p.first = minOf(p.first, a[i]);
        p.second = maxOf(p.second, a[i]);
    }
    return p;
}
template <class A, class B> bool operator<(const Pair<A, B> &x, const Pair<A, B> &y) {
    return x.first < y.first || (!(y.first < x.first) && x.second < y.second);
}

int main() {
    int a = 1, b = 2;
    swap(a, b);
    if (a != 2 || b != 1)
        return 1;
    Pair<int, char> p = makePair(1, 'z'), q = makePair(1, 'a');
    swap(p, q);
    if (p.second != 'a' || q.second != 'z')
        return 2;
    if (&minOf(a, b) != &b || &maxOf(a, b) != &a)
        return 3;
    const long values[5] = {4, -3, 9, 0, 2};
    Pair<long, long> e = extremes(values);
    if (e.first != -3 || e.second != 9)
        return 4;
    if (!(p < q) || q < p || !(minOf(q, p).second == 'a'))
        return 5;
    return 0;
}
