// Deduction of an array's bound through a reference to array: T (&)[N] gives both the element
// type and the length, for arrays of scalars, of structs and of two dimensions.
template <class T, int N> int length(T (&)[N]) { return N; }
template <class T, int N> T total(const T (&a)[N]) {
    T s = 0;
    for (int i = 0; i < N; ++i)
        s += a[i];
    return s;
}
template <class T, int R, int C> int cells(T (&)[R][C]) { return R * 100 + C; }
template <int N> int textLength(const char (&)[N]) { return N - 1; }

struct Point {
    int x, y;
};

int main() {
    int a[5] = {1, 2, 3, 4, 5};
    long b[3] = {10, 20, 30};
    Point pts[7];
    double grid[3][4];
    if (length(a) != 5 || length(b) != 3 || length(pts) != 7)
        return 1;
    if (total(a) != 15 || total(b) != 60)
        return 2;
    if (cells(grid) != 304)
        return 3;
    if (textLength("hello") != 5 || textLength("") != 0)
        return 4;
    grid[0][0] = 0;
    return 0;
}
