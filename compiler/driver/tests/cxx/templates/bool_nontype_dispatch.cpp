// bool and enumeration non-type parameters choosing behaviour at compile time: a checked and an
// unchecked access policy as a partial specialisation on bool, and an enumeration parameter
// selecting a rounding mode.
enum Mode { Down, Up, Nearest };

template <Mode M> int divide(int a, int b);
template <> int divide<Down>(int a, int b) { return a / b; }
template <> int divide<Up>(int a, int b) { return (a + b - 1) / b; }
template <> int divide<Nearest>(int a, int b) { return (a + b / 2) / b; }

template <class T, int N, bool Checked> struct Buffer {
    T items[N];
    T &at(int i) { return items[i]; }
    bool valid(int) const { return true; }
};
template <class T, int N> struct Buffer<T, N, true> {
    T items[N];
    T spare;
    T &at(int i) { return valid(i) ? items[i] : spare; }
    bool valid(int i) const { return i >= 0 && i < N; }
};

int main() {
    if (divide<Down>(7, 2) != 3 || divide<Up>(7, 2) != 4 || divide<Nearest>(7, 3) != 2)
        return 1;
    Buffer<int, 3, true> safe;
    safe.at(5) = 9;
    if (safe.spare != 9 || safe.valid(3) || !safe.valid(2))
        return 2;
    Buffer<int, 3, false> fast;
    fast.at(1) = 4;
    if (fast.items[1] != 4 || !fast.valid(100))
        return 3;
    if (sizeof(Buffer<char, 3, true>) != 4 || sizeof(Buffer<char, 3, false>) != 3)
        return 4;
    return 0;
}
