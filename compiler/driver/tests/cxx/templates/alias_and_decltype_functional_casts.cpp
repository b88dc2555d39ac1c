// An alias template or decltype followed by () value-initialises the type it stands for: an
// integer, a pointer and an enumeration become zero, a class is default-constructed; with an
// argument it converts it.
template <class T> using Id = T;
template <class T> using P = T *;
struct C {
    int v;
    C() : v(4) {}
    C(int x) : v(x) {}
};
template <class T> using Same = T;
enum E { e0, e1 };
template <class T> T zero() { return Id<T>(); }
template <class T> bool none() { return P<T>() == 0; }

int main() {
    if (zero<int>() != 0 || zero<C>().v != 4 || !none<C>())
        return 3;
    int a = Id<int>();
    int *p = P<int>();
    int b = Id<int>(5);
    C c = Same<C>();
    C d = Same<C>(6);
    E e = Id<E>();
    int f = decltype(1)();
    if (decltype(2)())
        return 1;
    return a == 0 && p == 0 && b == 5 && c.v == 4 && d.v == 6 && e == e0 && f == 0 ? 0 : 2;
}
