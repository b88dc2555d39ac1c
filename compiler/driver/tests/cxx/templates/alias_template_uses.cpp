// Alias templates wherever a type goes: results and parameters of function templates, members
// of class templates (also defined outside with the type the alias names), an alias naming a
// member type, an alias with a default argument or a non-type parameter, aliases of aliases, a
// member alias template, an alias qualified by ::, and an alias passed for a template template
// parameter.
template <class T> struct Box {
    T value;
    typedef T type;
    static int size() { return sizeof(T); }
    template <class U> using rebind = Box<U>;
};
template <class T> using P = T *;
template <class T> using PP = P<P<T> >;
template <class T> using B = Box<T>;
template <class T> using Elem = typename T::type;
template <class T> using Same = T;
template <class T, class U = long> using Second = Box<U>;
template <int N> using Arr = int[N];
template <template <class> class TT> struct W { TT<int> x; };

template <class T> P<T> first(T *a) { return a; }
template <class T> Elem<T> open(T b) { return b.value; }
template <class T> B<T> make(T v) {
    B<T> b = {v};
    return b;
}
template <class T> int sz() { return B<T>::size(); }
template <class T> int deref(P<T> p);
template <class T> int deref(T *p) { return int(*p) + 1; }

template <class T> struct Holder {
    P<T> ptr;
    Same<T> val;
    Elem<Box<T> > other;
    typedef B<T> boxed;
    P<T> get() const { return ptr; }
    P<T> again() const;
};
template <class T> T *Holder<T>::again() const { return ptr; }

int main() {
    int a[2] = {4, 5};
    if (*first(a) != 4)
        return 1;
    Box<short> bs = {9};
    if (open(bs) != 9)
        return 2;
    if (make(3.5).value != 3.5)
        return 3;
    if (sz<double>() != int(sizeof(double)))
        return 4;
    P<int> q = a + 1;
    if (*q != 5 || deref(q) != 6)
        return 5;
    if (B<char>::size() != 1)
        return 6;
    B<int>::type t = 6;
    if (t != 6)
        return 7;
    Holder<int> h;
    h.ptr = a;
    h.val = 2;
    h.other = 3;
    if (*h.get() != 4 || h.again() != a || h.val + h.other != 5)
        return 8;
    Holder<int>::boxed hb = {11};
    if (hb.value != 11)
        return 9;
    Second<int> s2 = {12L};
    long *lp = &s2.value;
    if (*lp != 12)
        return 10;
    Same<int> s = 13;
    Elem<Box<long> > e = 14;
    if (s != 13 || e != 14)
        return 11;
    PP<int> pp = &q;
    Arr<3> three = {1, 2, 3};
    if (**pp != 5 || sizeof(three) != 3 * sizeof(int) || three[2] != 3)
        return 12;
    Box<int>::rebind<char> bc = {'z'};
    if (bc.value != 'z')
        return 13;
    W<P> w;
    w.x = a;
    W<Box> wb;
    wb.x.value = 15;
    if (*w.x != 4 || wb.x.value != 15)
        return 14;
    return 0;
}
