// errors: 0425@8 0422@10 0019@19
// An init-capture, which the dialect leaves out, inside sizeof in a function declarator:
// recovery discards the lambda from its capture list on. The token layer used to stay in the
// capture list, taking every later identifier for a capture, and the closure's scope and the
// lambda's level stayed open; recovery now ends the capture list and closes the closure, so the
// class and the functions after it are read as written.

void h(int (*p)[sizeof([y = 2] { return y; })]);
struct Q {
    void m(int (*p)[sizeof([v = 1] { return v; })]);
};
struct S {
    int a;
    int f() { return a + this->a; }
};
int main() {
    S s;
    s.a = 0;
    return s.f() + unknown;
}
