// Classes of one name in two namespaces: overloads on pointers and references to them, their
// members and their exceptions stay apart.
namespace N {
struct F {
    int v;
    int get() const { return v + 100; }
};
struct Error {
    int code;
};
} // namespace N

namespace M {
struct F {
    int v;
    int get() const { return v + 200; }
};
struct Error {
    int code;
};
} // namespace M

int g(N::F *p) { return p->v + 1; }
int g(M::F *p) { return p->v + 2; }
int h(const N::F &f) { return f.get(); }
int h(const M::F &f) { return f.get(); }

int thrown(int which) {
    try {
        if (which == 0) {
            M::Error e;
            e.code = 5;
            throw e;
        }
        N::Error e;
        e.code = 6;
        throw e;
    } catch (N::Error &e) {
        return e.code + 10;
    } catch (M::Error &e) {
        return e.code + 20;
    }
    return 0;
}

int main() {
    N::F a;
    a.v = 10;
    M::F b;
    b.v = 20;
    if (g(&a) != 11 || g(&b) != 22)
        return 1;
    if (h(a) != 110 || h(b) != 220)
        return 2;
    if (thrown(0) != 25 || thrown(1) != 16)
        return 3;
    return 0;
}
