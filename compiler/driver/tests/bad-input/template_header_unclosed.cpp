// errors: 0555@3
// A template header without its closing angle bracket swallows the class after it.
template<class T struct B { T m; B(T v) : m(v) {} };
template<class T> struct W : B<T> { int f() { return 1; } };
struct P { int v; };
W<P> w;
int main() { return 0; }
