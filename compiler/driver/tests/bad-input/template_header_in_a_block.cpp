// errors: 0225@3 0425@3
// A template header left open inside a function body; the templates after the body still compile.
int f() { template< }
template<class T> int g(T t) { return t; }
int h() { return g(1); }
