// errors: 0051@7 0614@7 0116@7 0614@10 0116@10 0196@11
// A class template whose ';' is lost runs into the function after it: the template, named as the
// function's result or inside its body once its definition has closed, is refused there, so the
// calls work on int and no uninstantiated template is laid out.

template<class T> struct A { T m; }
int f(int x) { A a; return x; }
int main() { return f(1) + sizeof(f(2)); }
template<class T> struct B { T m; }
*g(int x) { return 0; }
int h() { return g(1)->m; }
