// errors: 0423@5 0425@5
// A member selector followed by a closing brace in a local structure: recovery shifts that brace
// with its own lexem.
struct U;
void g(void) { struct U { int y; ;c c.} y = 2; }
void h(void) { struct V { c.} v; }
struct U *u;
int k(void) { return u->y }
