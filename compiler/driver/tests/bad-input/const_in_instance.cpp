// errors: 0078@5
// A constant without initialiser in a member of a class template, reported in the instance.
template<class T> struct A {
    int f() {
        const T c;
        return c;
    }
};
int main() { A<int> a; return a.f(); }
