// errors: 0525@3
// A class defined in a template parameter declaration, with a member function.
template<class T, struct B { int f(int a) { return a; } } *p> struct X { };
int main() { return 0; }
