// errors: 0571@9 0571@10 0571@11 0571@12
// clang-format off
// A specialisation of a function template named as a qualifier outside any template names no
// class or namespace, as a plain function does not: each is refused, where the program was once
// accepted with no code and no diagnostic, or reached the code generator with an untyped call.
// Inside a template the dependent name waits for an instance.
template<class T> int Pick(T) { return 1; }
template<class T> int g(T) { return Pick<T>::v; }
int main() { return Pick<int>::v; }
void n() { Pick<int>::v; }
void d() { Pick<int>::~Pick(); }
struct K { template<class T> static int P(T) { return 1; } int m() { return K::P<int>::v; } };
