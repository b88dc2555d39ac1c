// errors: 0612@3
// A function template that instantiates itself without end.
template<class T> void g(T t) { g(&t); }
int main() { g(1); return 0; }
