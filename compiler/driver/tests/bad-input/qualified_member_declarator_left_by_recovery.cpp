// errors: 0039@7 0423@7 0039@11 0422@11
// A member declarator's qualification enters the class it names; the recovery from the syntax
// error after the qualification discards the declaration and leaves that class with it, so the
// enclosing class closes as itself, not as the class without a body it was qualified by.
struct {
    struct C;
    (C::2;
} first;
struct Outer {
    struct Inner;
    int (Inner::3;
    int kept;
};
int read(Outer &o) { return o.kept + int(sizeof first); }
