// Members of class template instances with noexcept and throw() clauses: on
// plain members, on a default constructor, and a constructor template beside a noexcept move
// constructor; the instance's members keep what their template declares.
template <class T> T &&move(T &t) noexcept { return static_cast<T &&>(t); }

template <class T> struct Box {
    T value;
    Box() noexcept : value(T()) {}
    explicit Box(T v) throw() : value(v) {}
    Box(Box &&other) noexcept : value(other.value) { other.value = T(); }
    template <class U> Box(const Box<U> &other) : value(T(other.value)) {}
    T get() const noexcept { return value; }
    void set(T v) throw() { value = v; }
    int loud() noexcept(false) { return 1; }
};

int main() {
    Box<int> a;
    if (a.get() != 0)
        return 1;
    Box<int> b(7);
    b.set(b.get() + 1);
    if (b.get() != 8)
        return 2;
    Box<int> c(move(b));
    if (c.get() != 8 || b.get() != 0)
        return 3;
    Box<long> d(c);
    if (d.get() != 8)
        return 4;
    if (!noexcept(a.get()) || !noexcept(b.set(1)) || noexcept(a.loud()))
        return 5;
    if (!noexcept(Box<int>()) || !noexcept(Box<int>(move(c))))
        return 6;
    return a.loud() == 1 ? 0 : 7;
}
