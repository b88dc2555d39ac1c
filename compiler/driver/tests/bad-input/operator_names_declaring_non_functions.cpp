// errors: 0088@6 0088@10 0088@14 0088@16 0088@18 0768@21
// The name of an operator function declares only a function: a member, bit-field, typedef or
// variable of that name is refused, and no call to new or to the operator meets it (the member
// here is left by a parameter list cut short).
typedef unsigned long size_t;
struct A { void *operator new[](size_t {
        return 0; }
};
struct B {
    int operator+;
    int operator- : 3;
};
struct C {
    typedef int operator*;
};
int operator new[] = 2;
struct D {
    static int operator->;
};
A *p = new A[2];
int f(B b) { return b + b; }
