// errors: 0019@3 0079@3
// An unknown type in a declaration, then a block at namespace scope with a cast to void.
void g(int); void g(doub); p = g; (v) { void (*p)(int); p = g; (void)p; }
