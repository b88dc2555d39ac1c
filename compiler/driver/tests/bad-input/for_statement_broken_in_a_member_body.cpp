// errors: 0425@10 0422@14 0425@20 0019@25
// A classic for statement is a trial that the token layer declares certain. A syntax error inside
// it used to pop the trial's entry state, which had taken the place of the block that could
// recover, and the recovery unwound the class around the stored body: the functions after it
// became members. Recovery now resumes in the block, and the class and its members stand.
struct C {
    int v;
    void H() { v = 1; }
    void G(char n) {
        for (n)
            ;
    }
    void R(char n) {
        for (char c :)
            n = c;
    }
    int K() { return v; }
    friend int F(C *c) { return c->v; }
};
void T(char n) { for (int i = 0; i < n;) }
int main() {
    C c;
    c.H();
    int k = c.K() + F(&c);
    return k + undefined;
}
