// In a class template, a member template calls another member template of the same name with
// more template arguments: the call is resolved over the name's overloads, whichever of them is
// declared first, not bound to the instance being made.
template <class T> struct Fixed {
    T raw;
    template <class U, class W> U to() const { return U(W(raw) >> 1); }
    template <class U> U to() const { return to<U, T>(); }
    template <class U> U scaled(int k) const { return to<U>() * k; }
};

template <class T> struct Reversed {
    T raw;
    template <class U> U as() const { return as<U, long>(); }
    template <class U, class W> U as() const { return U(W(raw) - 1); }
};

int main() {
    Fixed<int> f = {84};
    if (f.to<long>() != 42)
        return 1;
    Fixed<long> g = {10};
    if (g.to<int>() != 5 || g.scaled<int>(3) != 15)
        return 2;
    Reversed<short> r = {7};
    if (r.as<int>() != 6)
        return 3;
    return 0;
}
