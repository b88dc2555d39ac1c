// A data member of a nested class named like the enclosing class: the elaborated name of that
// class inside the nested class finds the class, not the member, also in a class template.
struct A {
    int v;
    struct B {
        int A;
        struct A *p;
        int get() const { return A + p->v; }
    };
};

template <class T> struct C {
    T v;
    struct D {
        int C;
        struct C<T> *p;
        T get() const { return C + p->v; }
    };
};

int main() {
    A a = {5};
    A::B b = {2, &a};
    if (b.get() != 7)
        return 1;
    C<long> c = {7};
    C<long>::D d = {1, &c};
    if (d.get() != 8)
        return 2;
    return 0;
}
