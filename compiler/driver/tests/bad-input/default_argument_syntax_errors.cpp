// errors: 0425@5 0425@7 0425@9 0425@10 0246@17
// Default arguments of members that do not parse: each is reported where it stands, the
// parameters keep no default, and the class's stored bodies and the declarations after the
// classes are read in their own scopes.
struct Plain { int f(int a = 1, int b = ) { return a + b; } int g() { return 3; } };
struct Outer {
    struct Inner { int h(int x = 2 *) { return x; } };
};
template <class T> struct Box { int get(int a = , int b = 2) { return a + b; } };
template <class T> struct Pair { T sum(T a = (2 +)) { return a; } };
int later(int v) { return v + 1; }
int main() {
    Plain p;
    Outer::Inner i;
    Box<int> b;
    Pair<int> q;
    return p.f() + i.h() + b.get() + q.sum() + p.g() + later(1);
}
