// sizeof of a call of an overloaded function template whose only dependent part is its explicit
// template argument (gt<T>(0)), in the constants of a class template: an in-class static
// constant, an enumerator and a default template argument each take the size of the overload
// the instance's argument selects, whichever order the overloads were declared in.
typedef char Yes;
struct No {
    char c[2];
};
template <class U> No gt(...);
template <class U> Yes gt(U *);
template <class U> Yes has(typename U::type *);
template <class U> No has(...);
struct W {
    typedef int type;
};
struct V {};
template <class T> struct A {
    static const int d = sizeof(gt<T>(0));
    static const bool typed = sizeof(has<T>(0)) == sizeof(Yes);
    enum { e = sizeof(has<T>(0)) };
};
template <class T, int N = sizeof(has<T>(0))> struct B { static const int n = N; };
template <bool B> struct Pick { static const int v = 1; };
template <> struct Pick<false> { static const int v = 2; };

int main() {
    if (A<W>::d != 1 || A<V>::d != 1)
        return 1;
    if (!A<W>::typed || A<V>::typed)
        return 2;
    if (A<W>::e != 1 || A<V>::e != 2)
        return 3;
    if (B<W>::n != 1 || B<V>::n != 2)
        return 4;
    return Pick<A<W>::typed>::v == 1 && Pick<A<V>::typed>::v == 2 ? 0 : 5;
}
