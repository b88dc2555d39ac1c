// errors: 0550@7 0384@8 0550@8
// Lambdas with parameters inside template argument lists: their call operators are members of
// their closures there too; calling one is no constant expression, and an auto parameter is
// outside the dialect.
template <int N> struct Count { enum { value = N }; };
template <class T> struct Holder { T held; };
int a = Count<([](int q) { return q; }(1))>::value;
int b = Count<([](auto q) { return q; }(2))>::value;
Holder<int (*)(int)> h = {[](int q) { return q + 1; }};
int main() { return h.held(1) - 2; }
