// Names a class template takes from a dependent base, written through its own name: a static
// member compared with `<` (`D::n < 3`), a member function template called as
// `D::template pick<U>()` and a member class template named as `typename D::template Box<U>`.
template <int N> struct Base {
    static const int n = N;
    template <class U> static int pick() { return U(7) / 2 * 10 + n; }
    template <class U> struct Box { U held; };
};

template <int N> struct Derived : Base<N> {
    typename Derived::template Box<long> box;
    int small() const { return Derived::n < 3; }
    int picked() const { return Derived::template pick<char>(); }
    int pickedWide() const { return Derived::template pick<double>(); }
};

int main() {
    Derived<2> c;
    Derived<5> l;
    if (c.small() != 1 || l.small() != 0)
        return 1;
    if (c.picked() != 32 || l.picked() != 35 || l.pickedWide() != 40)
        return 2;
    c.box.held = 40000;
    l.box.held = c.box.held + 2;
    return l.box.held == 40002 ? 0 : 3;
}
