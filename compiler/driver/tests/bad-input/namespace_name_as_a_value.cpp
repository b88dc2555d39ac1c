// errors: 0019@6 0019@7 0191@8
// clang-format off
// A namespace's name used as a value found what is no value: it is reported as a name that
// found nothing, where it was an ambiguity between two empty names; a true ambiguity stays one.
namespace N { int v; } namespace A { int x; } namespace B { int x; } using namespace A; using namespace B;
int f() { return N; }
int g() { return N + 1; }
int h() { return x; }
int main() { return f() + g() + h(); }
