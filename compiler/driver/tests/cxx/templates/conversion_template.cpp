// A conversion function template: an object converts to whatever type the context asks for,
// deduced from an initialisation, an assignment, a call argument and a cast.
struct Number {
    int v;
    template <class T> operator T() const { return static_cast<T>(v) + static_cast<T>(1); }
};

static int takesLong(long l) { return static_cast<int>(l * 2); }

template <class T> struct Wrapped {
    T inner;
    template <class U> operator Wrapped<U>() const {
        Wrapped<U> w;
        w.inner = static_cast<U>(inner * 10);
        return w;
    }
};

int main() {
    Number n = {4};
    int i = n;
    if (i != 5)
        return 1;
    double d = n;
    if (d != 5.0)
        return 2;
    char c = 0;
    c = n;
    if (c != 5)
        return 3;
    if (takesLong(n) != 10)
        return 4;
    if (static_cast<short>(n) != 5)
        return 5;
    Wrapped<char> wc = {3};
    Wrapped<int> wi = wc;
    if (wi.inner != 30)
        return 6;
    return 0;
}
