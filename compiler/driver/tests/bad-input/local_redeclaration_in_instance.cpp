// errors: 0200@5
// A local declaration in an instance that redeclares a function with another return type.
int g(int);
template<class T> struct A {
  void m() { long g(T); }
};
int main() { A<int> a; a.m(); return 0; }
