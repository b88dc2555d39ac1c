// errors: 0887@5
// An unknown attribute on a pointer declarator, which is ignored, and an alignas there, which is
// refused.
int * [[foo]] p;
int *alignas(4) q;
