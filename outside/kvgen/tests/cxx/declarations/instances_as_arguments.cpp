// A class instance first named as another instance's argument is made before the other's layout
// sizes the member of its type: as a plain member, an array of them and a const member, as an
// instance of the same template (W<W<int> >, which keeps its own arguments' bindings) and as a
// member of a plain class. A nested template-id names its members in expressions too.
template <class T> struct W {
    T a, b;
    static int seven() { return 7; }
};
template <class T> struct H {
    T h;
    int k;
};
template <class T> struct A {
    T arr[2];
    const T c;
    A() : c() {}
};
struct Z {
    W<char> w[2];
    int k;
};

H<W<int> > held;

int main() {
    if (sizeof(H<W<short> >) != sizeof(W<short>) + sizeof(int) || sizeof held != 3 * sizeof(int))
        return 1;
    held.h.b = 5;
    held.k = 6;
    W<int> *inner = &held.h;
    if (inner->b != 5 || held.k != 6)
        return 2;
    W<W<int> > nest;
    nest.b.b = 8;
    nest.a.a = 1;
    W<int> *second = &nest.b;
    if (sizeof nest != 4 * sizeof(int) || second->b != 8 || nest.a.a != 1)
        return 3;
    W<int> W<W<int> >::*half = &W<W<int> >::b;
    if ((nest.*half).b != 8 || W<W<int> >::seven() != 7 || sizeof(W<W<int> >) != sizeof nest)
        return 6;
    A<W<long> > all;
    all.arr[1].b = 7;
    if (sizeof all != 3 * sizeof(W<long>) || all.arr[1].b != 7)
        return 4;
    Z z;
    z.w[1].b = 'x';
    z.k = 2;
    if (sizeof(Z) < 4 * sizeof(char) + sizeof(int) || z.w[1].b != 'x' || z.k != 2)
        return 5;
    return 0;
}
