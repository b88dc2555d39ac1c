// Deduction through alias templates: a parameter written with an alias is compared as the type
// the alias names, for a pointer, a reference to const, a class template and an alias nested in
// another.
template <class T> struct Box {
    T value;
};
template <class T> using Ptr = T *;
template <class T> using CRef = const T &;
template <class T> using Boxed = Box<T>;

template <class T> T deref(Ptr<T> p) { return *p; }
template <class T> T twice(CRef<T> v) { return v + v; }
template <class T> T unbox(Boxed<T> b) { return b.value; }
template <class T> T deref2(Ptr<Ptr<T> > p) { return **p; }

int main() {
    int x = 3;
    long y = 8;
    if (deref(&x) != 3 || deref(&y) != 8)
        return 1;
    if (twice(x) != 6 || twice(2.5) != 5.0)
        return 2;
    Box<short> b = {7};
    if (unbox(b) != 7)
        return 3;
    int *p = &x;
    return deref2(&p) == 3 ? 0 : 4;
}
