// errors: 0427@6 0425@7 0637@8
// A comma missing between enumerators: recovery reads the declaration after it into the body, and
// the enumeration is left without a size. A function returning it was an internal error; its
// result type is incomplete.

enum E { a b };
typedef int T;
E f(E x) { return x; }
