// errors: 0004@5 0013@2 0013@3
int f(void) { return 'a; }
char *s = "abc;
/* never closed
int main(void) { return 0; }
