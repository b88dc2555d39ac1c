// errors: 0427@6 0051@8 0427@9 0197@11
// Class heads whose base clause does not parse. Their classes' scopes close with the declaration
// that recovery abandons: a class template's member template, then an object after the class
// template's body, which lacks its semicolon; a class at namespace scope, then a variable.
template<class> struct B {
  template<class> struct A : 0;
}
A<int> a(1);
struct C : 0;
int y;
int g() { return y + C::y; }
