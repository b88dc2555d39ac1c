// A lambda called in a default argument of a class template member (a constructor, a member
// template, a static member) and of a function template: each instance makes its own closure
// (the lambda may depend on the template's arguments), and the default, with the lambda's side
// effect, is evaluated anew at each call that uses it.
int calls = 0;

template <class T> struct S {
    int v;
    S(int a = [] { return 5; }()) : v(a) {}
    int f(int a = [] { return 7; }()) { return a; }
    int size(int n = [] { return int(sizeof(T)); }()) const { return n; }
    static int counted(int c = [] { return ++calls; }()) { return c; }
    template <class U> int plus(U u, int b = [] { return int(sizeof(T)); }()) {
        return b + int(u);
    }
};

template <class T> int g(T t, int a = [] { return int(sizeof(T)) * 10; }()) {
    return a + int(t);
}
template <class T> int twice(int a = [] { return 2; }(), int b = [] { return 3; }()) {
    return a * b;
}

int main() {
    S<int> s;
    S<char> c(8);
    if (s.v != 5 || c.v != 8 || s.f() != 7 || s.f(3) != 3 || c.f() != 7)
        return 1;
    if (s.size() != int(sizeof(int)) || c.size() != 1 || c.size(5) != 5)
        return 2;
    if (S<long>::counted() != 1 || S<long>::counted() != 2 || S<long>::counted(9) != 9 ||
        calls != 2)
        return 3;
    if (s.plus(1) != int(sizeof(int)) + 1 || c.plus(2L) != 3)
        return 4;
    if (g(1) != int(sizeof(int)) * 10 + 1 || g('\1') != 11 || g(2, 4) != 6)
        return 5;
    if (twice<int>() != 6 || twice<char>(4) != 12)
        return 6;
    return 0;
}
