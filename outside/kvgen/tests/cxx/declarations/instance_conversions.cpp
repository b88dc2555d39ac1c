// Objects of a class template's instance made by the functional notation before anything else
// names the instance as a complete type: without arguments and with them, returned, passed on
// and initialising a variable.
template <class T> struct Optional {
    bool has;
    T value;
    Optional() : has(false), value() {}
    Optional(const T &v) : has(true), value(v) {}
    T get(const T &fallback) const { return has ? value : fallback; }
};

Optional<int> nothing() { return Optional<int>(); }
Optional<long> some(long v) { return Optional<long>(v); }
int valueOf(Optional<int> o) { return o.get(-1); }

int main() {
    Optional<int> a = nothing();
    if (a.has || a.get(7) != 7)
        return 1;
    Optional<long> b = some(40000L);
    if (!b.has || b.get(0) != 40000L)
        return 2;
    if (valueOf(Optional<int>(5)) != 5 || valueOf(Optional<int>()) != -1)
        return 3;
    Optional<char> c = Optional<char>('x');
    if (c.get('y') != 'x')
        return 4;
    return 0;
}
