// decltype of a name gives the type it is declared with: a named constant, a static constexpr
// member, a constant parameter and an enumerator keep their own types, while the same names in
// parentheses are lvalues (an enumerator is not) and give references.
template <class A, class B> struct Same { static const bool value = false; };
template <class A> struct Same<A, A> { static const bool value = true; };

const int cg = 5;
const long cl = 6;
struct Limits {
    static constexpr int top = 3;
    static const short low = 1;
    enum Kind { small, large };
};
enum Colour { red = 2, green };

template <int N> int scaled(const int p) {
    const int local = N;
    static_assert(Same<decltype(local), const int>::value, "local");
    static_assert(Same<decltype(N), int>::value, "N");
    static_assert(Same<decltype(p), const int>::value, "p");
    static_assert(Same<decltype((p)), const int &>::value, "(p)");
    return local * p;
}

int main() {
    static_assert(Same<decltype(cg), const int>::value, "cg");
    static_assert(Same<decltype((cg)), const int &>::value, "(cg)");
    static_assert(Same<decltype(cl), const long>::value, "cl");
    static_assert(Same<decltype(Limits::top), const int>::value, "top");
    static_assert(Same<decltype((Limits::top)), const int &>::value, "(top)");
    static_assert(Same<decltype(Limits::low), const short>::value, "low");
    static_assert(Same<decltype(Limits::large), Limits::Kind>::value, "large");
    static_assert(Same<decltype(red), Colour>::value, "red");
    static_assert(Same<decltype((green)), Colour>::value, "(green)");
    decltype(cg) copy = cg + 1;
    decltype(cl) wide = cl * 2;
    decltype(Limits::top) limit = Limits::top;
    if (copy != 6 || wide != 12 || limit != 3)
        return 1;
    if (sizeof(decltype(Limits::low)) != sizeof(short))
        return 2;
    if (scaled<4>(2) != 8)
        return 3;
    return 0;
}
