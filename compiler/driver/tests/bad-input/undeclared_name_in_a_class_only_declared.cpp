// errors: 0039@6 0019@6
// clang-format off
// A qualified declarator on a class only declared, broken after its '::', leaves that class's
// scope open, which has no block: an undeclared name there is placed in the scope around it.
struct S;
int S::) { ret; }
int main() { return 0; }
