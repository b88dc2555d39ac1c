// errors: 0051@8 0614@8 0116@8 0614@11 0116@11 0196@12
// clang-format off
// A class template whose ';' is lost runs into the function after it: the template, named as the
// function's result or inside its body once its definition has closed, is refused there, so the
// calls work on int and no uninstantiated template is laid out.

template<class T> struct A { T m; }
int f(int x) { A a; return x; }
int main() { return f(1) + sizeof(f(2)); }
template<class T> struct B { T m; }
*g(int x) { return 0; }
int h() { return g(1)->m; }
