// errors: 0422@5 0422@7
// clang-format off
// An enumeration defined in what a trial parse reads as a cast, and dropped when it is undone:
// its enumerators go with it, and the reparse declares them again.
int d[(enum { x }; int) 2];
void f() {
    int e[(enum { y, z }; int) 1];
}
