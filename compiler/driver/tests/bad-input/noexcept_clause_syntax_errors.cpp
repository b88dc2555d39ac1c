// errors: 0422@6 0422@8 0422@12
// A pack expansion outside a template inside noexcept clauses, at file scope, in a namespace and
// in a class: the syntax error closes the function's parameter scope once, so that the
// declarations after each stay in their own scope.
int add(int a, int b) { return a + b; }
void f() noexcept(add(zz...));
namespace n {
void g() noexcept(add(zz...));
int h() { return 1; }
} // namespace n
struct S {
    void m() noexcept(add(zz...));
    int k() { return 2; }
};
int main() {
    S s;
    return n::h() + s.k() - 3;
}
