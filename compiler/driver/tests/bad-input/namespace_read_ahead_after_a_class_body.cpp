// errors: 0218@6 0422@6
// A namespace definition right after a class body: reading it ahead opened its misplaced scope
// above the class, which the class's end must not take for its own. Both close with the class,
// so the function after them is the unit's own, not a member of a class left open.
struct {
} namespace {
    ;
    static int m(int);
    int n(int v) { return m(v); }
