// errors: 0384@7 0611@10
// Lambdas in the signatures of function templates (unevaluated operands, which C++11 refuses):
// their closures have no instance made for them, so the call operators' return types are
// deduced from the bodies they were stored with before the closures are completed.
template <class T> char (&sized(T x))[sizeof([](int y) { return y; }(1)) + 1];
template <class T> decltype([](T y) { return y; }(1)) typed(T t) { return t; }
template <class T> decltype(([](auto x) { return x; }(1)) + T()) generic(T x) { return x; }
int main() {
    int a = sizeof(sized(1));
    int b = typed(2);
    int c = generic(3);
    return a + b + c;
}
