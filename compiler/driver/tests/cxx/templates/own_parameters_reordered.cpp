// A class template naming itself with its own value parameters reordered or combined: a grid
// reshaped to its transpose, flattened to R*C by 1 and trimmed by one column (in member
// declarations and in member bodies), and a class template that rotates its three value
// parameters through itself until it comes back to the first order.
template <int R, int C> struct Grid {
    int cell[R][C];
    Grid<C, R> transposed() const {
        Grid<C, R> t;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                t.cell[j][i] = cell[i][j];
        return t;
    }
    Grid<R * C, 1> flattened() const {
        Grid<R * C, 1> f;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                f.cell[i * C + j][0] = cell[i][j];
        return f;
    }
    Grid<R, C - 1> withoutLast() const {
        Grid<R, C - 1> g;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j + 1 < C; ++j)
                g.cell[i][j] = cell[i][j];
        return g;
    }
    static int rows() { return R; }
    static int columns() { return C; }
};

// Rot<A, B, C> names Rot<B, C, A>; after three steps the order is the first again.
template <int A, int B, int C, int Steps> struct Rot {
    typedef Rot<B, C, A, Steps - 1> next;
    static int code() { return next::code(); }
};
template <int A, int B, int C> struct Rot<A, B, C, 0> {
    static int code() { return A * 100 + B * 10 + C; }
};

int main() {
    Grid<2, 3> g;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            g.cell[i][j] = i * 10 + j;
    Grid<3, 2> t = g.transposed();
    if (t.cell[2][1] != 12 || t.rows() != 3 || t.columns() != 2)
        return 1;
    Grid<6, 1> f = g.flattened();
    if (f.cell[4][0] != 11 || f.rows() != 6)
        return 2;
    Grid<2, 2> w = g.withoutLast();
    if (w.cell[1][1] != 11 || w.columns() != 2)
        return 3;
    Grid<2, 3> back = t.transposed();
    if (back.cell[1][2] != 12)
        return 4;
    if (Rot<1, 2, 3, 1>::code() != 231 || Rot<1, 2, 3, 2>::code() != 312 ||
        Rot<1, 2, 3, 3>::code() != 123)
        return 5;
    return 0;
}
