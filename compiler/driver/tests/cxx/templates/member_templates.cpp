// Member function templates of an ordinary class and of a class template: deduced and explicit
// calls, a member template defined outside its class, and one calling another.
struct Accumulator {
    long total;
    Accumulator() : total(0) {}
    template <class T> void add(T v) { total += v; }
    template <class T> T as() const { return static_cast<T>(total); }
    template <class T, int N> void addAll(const T (&a)[N]);
};
template <class T, int N> void Accumulator::addAll(const T (&a)[N]) {
    for (int i = 0; i < N; ++i)
        add(a[i]);
}

template <class T> struct Cell {
    T value;
    template <class U> bool sameAs(U other) const { return value == static_cast<T>(other); }
    template <class U> U scaled(U by) const;
};
template <class T> template <class U> U Cell<T>::scaled(U by) const { return value * by; }

int main() {
    Accumulator a;
    a.add(3);
    a.add('a');
    a.add(2L);
    if (a.total != 3 + 'a' + 2)
        return 1;
    if (a.as<char>() != static_cast<char>(3 + 'a' + 2))
        return 2;
    const short nums[3] = {1, 2, 3};
    a.addAll(nums);
    if (a.total != 3 + 'a' + 2 + 6)
        return 3;
    Cell<int> c = {7};
    if (!c.sameAs(7.0) || c.sameAs('a'))
        return 4;
    if (c.scaled(2) != 14 || c.scaled(0.5) != 3.5)
        return 5;
    if (c.scaled<long>(3) != 21L)
        return 6;
    return 0;
}
