// Member names found along several paths of a class hierarchy: a static member, a type and an
// enumerator of a base reached twice are not ambiguous, a name declared in a derived class
// dominates the same name in a virtual base, and a qualified name picks one path's member.
struct Root {
    static int count;
    typedef int Value;
    enum { Limit = 9 };
    int data;
    int get() const { return data; }
    Root() : data(1) {}
};
int Root::count = 4;

struct Left : Root {
    Left() { data = 2; }
};
struct Right : Root {
    Right() { data = 3; }
};
struct Both : Left, Right {
    Value sum() const { return Left::data + Right::data + count + Limit; }
};

struct VBase {
    int f() const { return 1; }
    int g() const { return 10; }
};
struct VLeft : virtual VBase {
    int f() const { return 2; }
};
struct VRight : virtual VBase {};
struct VBoth : VLeft, VRight {
    int call() const { return f() + g(); }
};

int main() {
    Both b;
    if (b.sum() != 2 + 3 + 4 + 9 || Both::count != 4 || Both::Limit != 9)
        return 1;
    Both::Value v = 5;
    if (v != 5 || b.Left::get() != 2 || b.Right::get() != 3)
        return 2;
    Root &r = static_cast<Right &>(b);
    if (r.data != 3)
        return 3;
    VBoth vb;
    // VLeft::f dominates VBase::f, which VRight also reaches.
    if (vb.f() != 2 || vb.call() != 12 || vb.VBase::f() != 1)
        return 4;
    return 0;
}
