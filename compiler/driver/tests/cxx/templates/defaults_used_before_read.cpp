// A class template's members call members whose default arguments the class reads only when it
// is complete, from an enumerator, a static constant and a member body: each instance types the
// calls again with the defaults it instantiated, a default depending on the template's parameter
// too.
template <class T> struct S {
    static T f(T a = T(3)) { return a; }
    static int g(int, int b = sizeof(T)) { return b; }
    enum { e = sizeof(f()), h = sizeof(g(1)) };
    static const int k = sizeof(g(2));
    int call() const { return f() + g(0); }
};

int main() {
    S<char> s;
    if (S<char>::e != 1 || S<long>::e != sizeof(long) || S<char>::h != sizeof(int))
        return 1;
    if (S<char>::k != sizeof(int))
        return 2;
    if (s.call() != 4)
        return 3;
    S<long> l;
    if (l.call() != 3 + long(sizeof(long)))
        return 4;
    return 0;
}
