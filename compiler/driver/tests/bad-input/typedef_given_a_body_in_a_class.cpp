// errors: 0563@7 0384@7
// A typedef given a body in a class leaves a member function without a function type; when the
// class is complete the stored default arguments of its members are taken into their types,
// which read that member's parameter defaults through a function type it does not have.

struct S {
    typedef f() {}
    int g(int b = 2);
};
int k = S().g();
