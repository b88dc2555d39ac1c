// Overloaded function templates chosen by the number of parameters, by a class template
// parameter pattern, by explicit arguments that only one overload accepts, and a template
// passed an address of an overload set resolved by the parameter type.
template <class T> struct Box { T v; };

template <class T> int pick(T) { return 1; }
template <class T> int pick(T, T) { return 2; }
template <class T> int pick(Box<T>) { return 3; }
template <class T, class U> int pick(Box<T>, U) { return 4; }

template <int N> int sized() { return N; }
template <class T> int sized() { return -static_cast<int>(sizeof(T)); }

static int twice(int v) { return 2 * v; }
static double twice(double v) { return 2 * v; }
template <class T> T through(T (*f)(T), T v) { return f(v); }

int main() {
    Box<char> b = {'x'};
    if (pick(1) != 1 || pick(1, 2) != 2 || pick(b) != 3 || pick(b, 1.0) != 4)
        return 1;
    if (sized<7>() != 7 || sized<short>() != -static_cast<int>(sizeof(short)))
        return 2;
    if (through(twice, 4) != 8 || through(twice, 1.5) != 3.0)
        return 3;
    if (through<int>(twice, 6) != 12)
        return 4;
    return 0;
}
