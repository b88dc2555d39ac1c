// errors: 0004@4
// An inline assembly block that the end of input cuts off: its fatal names the last line.
int f(void) { __asm {
 mov r1, r2
