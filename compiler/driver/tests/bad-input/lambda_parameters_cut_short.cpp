// errors: 0422@5 0422@6
// Lambdas whose parameter lists a syntax error cuts short: the closure stays a class and gets a
// call operator of its own.
int main() {
    auto first = [](int x, int struct) { return x; };
    auto second = [](int struct) { return 2; };
    return first(1) + second();
}
