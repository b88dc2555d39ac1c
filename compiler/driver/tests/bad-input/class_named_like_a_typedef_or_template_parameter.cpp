// errors: 0652@8 0026@9 0652@9 0026@11 0026@12 0652@13
// clang-format off
// A class defined under the name of a template parameter or of a typedef of its own scope is a
// class of that name, reported as a second definition (the parameter against its template): it
// once stood for the typedef's class, or for a class only declared, and took the bases there
// (a base of its own, an endless walk; a dependent base, a stub in a missing block).

template<class A, class C> struct C : A {};
template<class A, class B, class C> struct C : virtual A, B {};
struct B { int b; };
typedef int T; struct T : B {};
typedef B TB; struct TB : B { int q; };
template<class U> struct U;
int main() { TB t; t.b = 1; return t.b; }
