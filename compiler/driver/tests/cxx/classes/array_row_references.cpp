// An element of a two-dimensional array is itself an array lvalue: it binds to a reference to
// an array and deduces its bound; a const reference to it refers to the element itself.
template <class T, int N> static int count(T (&)[N]) { return N; }
template <class T, int N> static T sum(const T (&a)[N]) {
    T s = 0;
    for (int i = 0; i < N; ++i)
        s += a[i];
    return s;
}

static int row(int (&r)[3]) {
    r[2] = 30;
    return r[0] + r[1];
}
static int constRow(const int (&r)[3]) { return r[0] * 100 + r[1] * 10 + r[2]; }
static const int *where(const int (&r)[3]) { return &r[0]; }

int main() {
    int m[2][3] = {{1, 2, 3}, {4, 5, 6}};
    if (row(m[1]) != 9 || m[1][2] != 30)
        return 1;
    if (count(m[0]) != 3 || count(m) != 2)
        return 2;
    if (sum(m[1]) != 39 || sum(m[0]) != 6)
        return 3;
    if (constRow(m[0]) != 123)
        return 4;
    if (where(m[1]) != &m[1][0])
        return 5;
    int(&r)[3] = m[0];
    r[1] = 20;
    if (m[0][1] != 20)
        return 6;
    const int(&cr)[3] = m[1];
    m[1][0] = 40;
    if (cr[0] != 40 || &cr[0] != &m[1][0])
        return 7;
    int(*p)[3] = &m[1];
    if ((*p)[1] != 5)
        return 8;
    return 0;
}
