// Non-type template parameters: int values in arithmetic and array bounds, a bool selecting a
// specialisation, a pointer to a global object, a reference to one and a pointer to a function.
template <int N> struct Buffer {
    char data[N];
    int capacity() const { return N; }
};
template <int A, int B> struct Add { static const int value = A + B; };
template <bool Up> int step(int v) { return Up ? v + 1 : v - 1; }

int counterA = 10, counterB = 20;
template <int *P> void increment() { ++*P; }
template <int &R> int read() { return R; }

int twice(int v) { return 2 * v; }
int negate(int v) { return -v; }
template <int (*F)(int)> int call(int v) { return F(v); }

template <char C> struct Letter {
    static char upper() { return C - 'a' + 'A'; }
};

int main() {
    Buffer<12> b;
    if (sizeof(b) != 12 || b.capacity() != 12)
        return 1;
    if (Add<3, 4>::value != 7 || Add<-1, Add<2, 2>::value>::value != 3)
        return 2;
    if (step<true>(5) != 6 || step<false>(5) != 4)
        return 3;
    increment<&counterA>();
    increment<&counterB>();
    increment<&counterB>();
    if (counterA != 11 || counterB != 22)
        return 4;
    if (read<counterA>() != 11 || read<counterB>() != 22)
        return 5;
    if (call<twice>(8) != 16 || call<negate>(8) != -8)
        return 6;
    if (Letter<'q'>::upper() != 'Q')
        return 7;
    return 0;
}
