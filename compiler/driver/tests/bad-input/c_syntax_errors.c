// errors: 0422@3 0425@2
int f(int a { return a; }
struct S { int x; int y };
int g(void) { return f(1) + ; }
int main(void) { int x = 1 return x; }
