// errors: 0614@5 0614@6 0614@7
// A class template named without its arguments as a function's result, a pointer's target or a
// reference's: reported once, int stands for it, and no call or conversion works on the template.
template <int N> struct F { int v; };
F h();
F *p;
int g(F &r);
int k() {
    int a = 0;
    return h() + *p + g(a);
}
