// Function template deduction from plain values: the parameter type follows the argument, top-level
// const is dropped, and two parameters of one type must deduce alike (or be given explicitly).
template <class T> struct Is { static const int size = sizeof(T); };

template <class T> int sizeOf(T) { return sizeof(T); }
template <class T> T larger(T a, T b) { return a < b ? b : a; }
template <class T, class U> int sizes(T, U) { return sizeof(T) * 10 + sizeof(U); }
template <class T> T twice(T v) { return v + v; }

int main() {
    const char c = 'a';
    const short s = 3;
    if (sizeOf(c) != 1)
        return 1;
    if (sizeOf(s) != static_cast<int>(sizeof(short)))
        return 2;
    if (sizeOf(1L) != static_cast<int>(sizeof(long)))
        return 3;
    if (larger(3, 9) != 9 || larger('x', 'b') != 'x')
        return 4;
    if (larger<long>(3, 'a') != 'a')
        return 5;
    if (sizes('a', 1) != 10 + static_cast<int>(sizeof(int)))
        return 6;
    if (twice(21) != 42 || twice(1.5) != 3.0)
        return 7;
    if (twice<char>(30) != 60)
        return 8;
    if (Is<double>::size != sizeOf(2.0))
        return 9;
    return 0;
}
