// errors: 0425@3
// A conversion to void in functional form, then a brace where an operator or ";" must follow.
void f(void) { void (1.0) { } }
int main(void) { f(); return 0; }
