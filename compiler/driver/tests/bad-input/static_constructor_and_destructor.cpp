// errors: 0396@5 0400@6 0396@11
// A constructor or destructor declared static is refused and declared as one without `static`:
// its parameters, read as a static member's, get the object parameter in front.
struct S {
    static S(int v);
    static ~S();
    int v;
};
S::S(int value) : v(value) {}
struct T {
    static T(int v) : v(v) {}
    int v;
};
int main() { return S(1).v + T(2).v; }
