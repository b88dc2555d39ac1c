// errors: 0026@6 0108@7 0510@8
// A using-declaration of a function where a variable of the name is declared, and a variable
// declared where a using-declaration brought in a function of the name.
namespace B { char g(double); }
namespace C { int g; }
namespace C { using B::g; }
int b = sizeof C::g(1.0);
namespace D { using B::g; int g; }
int d = sizeof D::g(1.0);
