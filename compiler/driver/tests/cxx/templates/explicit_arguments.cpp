// Explicit template arguments: a parameter that no function argument names must be given, the
// leading ones may be given and the rest deduced, and an explicit argument converts the call's.
template <class To, class From> To convert(From f) { return static_cast<To>(f); }
template <class T> T zero() { return T(); }
template <int N, class T> T times(T v) { return v * N; }
template <class T> int width() { return sizeof(T) * 8; }

struct Box {
    int v;
    Box() : v(42) {}
};

int main() {
    if (convert<int>(3.75) != 3)
        return 1;
    if (convert<char, int>(65) != 'A')
        return 2;
    if (zero<int>() != 0 || zero<Box>().v != 42)
        return 3;
    if (times<3>(7) != 21 || times<2>(1.25) != 2.5)
        return 4;
    if (times<4, long>('a') != 4L * 'a')
        return 5;
    if (width<char>() != 8 || width<int>() != static_cast<int>(sizeof(int)) * 8)
        return 6;
    return 0;
}
