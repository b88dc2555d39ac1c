// errors: 0423@7 0423@11 0422@12
// A constructor declarator in parentheses, which the grammar has no form for: the constructor
// parameters fed after the class's own name leave the ")" pushed back when the declarator's
// parameter trial begins. That trial used to be refused as an internal error; it now begins
// over the pushed-back token and the member gets a syntax error.
struct R {
    (R());
    R(int);
};
template <class T> struct S {
    (S() noexcept);
    (S(int));
    S();
};
void g() { (R(1)); }
int main() { return 0; }
