// A class instance's destructor called by name through a template-id: p->~S<int>(), the same
// after '.', a qualified s.S<int>::~S(), a member of a base instance reached through its
// template-id, and the same forms inside templates, for an argument that is a class too.
struct Foo {
    int k;
};
template <class T> struct S {
    static int n;
    T v;
    ~S() { ++n; }
    int get() const { return 9; }
};
template <class T> int S<T>::n = 0;
template <class T> struct D : S<T> {
    int get() const { return 1; }
};

template <class T> void destroy(S<T> *p) { p->~S<T>(); }
template <class T> struct Owner {
    S<T> *p;
    void drop() { p->~S<T>(); }
    void dropQualified() { p->S<T>::~S(); }
};

int main() {
    static char buf[sizeof(S<Foo>) + sizeof(S<int>)];
    S<int> *p = (S<int> *)buf;
    p->~S<int>();
    (*p).~S<int>();
    S<int> &s = *p;
    s.S<int>::~S();
    p->S<int>::~S();
    if (S<int>::n != 4)
        return 1;
    S<Foo> *q = (S<Foo> *)buf;
    q->~S<Foo>();
    if (S<Foo>::n != 1)
        return 2;
    destroy(p);
    Owner<int> o = {p};
    o.drop();
    o.dropQualified();
    if (S<int>::n != 7)
        return 3;
    D<int> d;
    D<int> *pd = &d;
    if (d.S<int>::get() != 9 || pd->S<int>::get() != 9 || d.get() != 1)
        return 4;
    return 0;
}
