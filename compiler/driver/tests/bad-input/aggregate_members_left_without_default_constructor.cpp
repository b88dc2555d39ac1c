// errors: 0417@28 0882@29 0268@30 0417@31 0417@32
// A member a braced list leaves out is built as from an empty list: a class without default
// constructor, a reference and a class whose default constructor is private cannot be, in a
// declared object, a temporary or an object from new.
struct NoDefault {
    int v;
    NoDefault(int x) : v(x) {}
};
class Hidden {
    Hidden() {}

public:
    Hidden(int) {}
};
struct A {
    int f;
    NoDefault n;
};
struct R {
    int f;
    int &r;
};
struct H {
    int f;
    Hidden h;
};
int main() {
    A a = {1};
    R r = {1};
    H h = {2};
    A t = A{4};
    A *p = new A{5};
    return a.f + r.f + h.f + t.f + p->f;
}
