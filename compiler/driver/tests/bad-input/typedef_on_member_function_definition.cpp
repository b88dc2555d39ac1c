// errors: 0563@5
// A member function definition declared with typedef: the typedef stands, the body is dropped,
// and the class's stored default arguments are replayed without the stand-in.
struct S {
    typedef int unitSize(int a = 2) { return a; }
    int get(int b = 3) { return b; }
};
int main() {
    S s;
    S::unitSize *p = 0;
    return s.get() + (p != 0);
}
