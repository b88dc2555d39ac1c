// A function template named as a non-type template argument of pointer-to-function type: the
// specialisation whose type matches the parameter is chosen and called through the instance.
template <int (*F)(int)> struct Call {
    static int run(int x) { return F(x); }
};
template <long (*F)(long)> struct CallLong {
    static long run(long x) { return F(x); }
};

template <class T> T negate(T x) { return -x; }
template <class T> T twice(T x) { return x + x; }
int plain(int x) { return x + 100; }

int main() {
    if (Call<negate>::run(5) != -5)
        return 1;
    if (Call<twice>::run(6) != 12)
        return 2;
    if (CallLong<negate>::run(7L) != -7L)
        return 3;
    if (Call<&negate>::run(8) != -8)
        return 4;
    if (Call<plain>::run(1) != 101)
        return 5;
    return Call<negate<int> >::run(9) == -9 ? 0 : 6;
}
