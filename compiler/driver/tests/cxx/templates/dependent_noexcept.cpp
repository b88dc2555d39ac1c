// A function template's dependent noexcept clause is evaluated for each instance: through the
// noexcept operator on a call of its parameter and through a constant of its type.
struct Quiet {
    int operator()() const noexcept { return 1; }
};
struct Loud {
    int operator()() const { return 2; }
};

template <class T> int call(T t) noexcept(noexcept(t())) { return t(); }
template <class T> int sized(T) noexcept(sizeof(T) > 0) { return int(sizeof(T)); }
template <class T> int never(T) noexcept(sizeof(T) == 0) { return 0; }

int main() {
    Quiet q;
    Loud l;
    if (!noexcept(call(q)))
        return 1;
    if (noexcept(call(l)))
        return 2;
    if (!noexcept(sized('c')) || noexcept(never(1)))
        return 3;
    return call(q) + call(l) == 3 && sized('c') == 1 ? 0 : 4;
}
