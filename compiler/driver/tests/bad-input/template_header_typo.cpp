// errors: 0426@3 0021@4
// A misspelt keyword in a template header; the class templates after it keep their members.
template<slass T> struct B { T m; };
template<class T> struct W : B<T> {
    typedef B<T> base;
    W() {}
    int f(int a) const { return a; }
    static int s(int);
};
struct P { int v; };
W<P> w;
int main() { return w.f(0); }
