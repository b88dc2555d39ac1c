// Arrays of const elements passed to function templates taking a reference to an array: the
// element type is deduced with its const and the bound from the array, also for an array of
// arrays.
template <class T, int N> int count(T (&)[N]) { return N; }
template <class T, int N> T first(T (&a)[N]) { return a[0]; }
template <class T, int N> int isConst(T (&)[N]) { return 0; }
template <class T, int N> int isConst(const T (&)[N]) { return 1; }
template <class T, int R, int C> int cells(T (&)[R][C]) { return R * C; }

int main() {
    const int c[4] = {5, 6, 7, 8};
    int m[3] = {1, 2, 3};
    if (count(c) != 4 || count(m) != 3)
        return 1;
    if (first(c) != 5 || first(m) != 1)
        return 2;
    if (isConst(c) != 1 || isConst(m) != 0)
        return 3;
    const short grid[2][3] = {{1, 2, 3}, {4, 5, 6}};
    return cells(grid) == 6 ? 0 : 4;
}
