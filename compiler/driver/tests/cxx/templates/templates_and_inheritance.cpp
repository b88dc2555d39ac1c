// Class templates in inheritance: a class template derived from another instance, a non-template
// class derived from an instance, virtual functions in a class template overridden in a derived
// template, and a base's member reached through the dependent base.
template <class T> struct Base {
    T stored;
    explicit Base(T v) : stored(v) {}
    virtual ~Base() {}
    virtual T get() const { return stored; }
    T plain() const { return stored + 1; }
};
template <class T> struct Doubler : Base<T> {
    explicit Doubler(T v) : Base<T>(v) {}
    T get() const { return Base<T>::get() * 2; }
    T viaThis() const { return this->plain(); }
};
struct IntTripler : Base<int> {
    IntTripler(int v) : Base<int>(v) {}
    int get() const { return stored * 3; }
};

template <class T> T call(const Base<T> &b) { return b.get(); }

int main() {
    Base<int> b(5);
    Doubler<int> d(5);
    IntTripler t(5);
    if (call(b) != 5 || call(d) != 10 || call<int>(t) != 15)
        return 1;
    if (d.viaThis() != 6 || t.plain() != 6)
        return 2;
    Doubler<long> dl(100000L);
    const Base<long> &ref = dl;
    if (ref.get() != 200000L)
        return 3;
    Base<int> *p = &t;
    if (p->get() != 15)
        return 4;
    return 0;
}
