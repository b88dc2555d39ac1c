// A matrix class template with its dimensions as non-type parameters: multiplication whose
// result type is computed from both operands' dimensions, a transpose, and an identity made by a
// static member function.
template <class T, int R, int C> struct Matrix {
    T cell[R][C];
    static Matrix identity() {
        Matrix m;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                m.cell[i][j] = i == j ? 1 : 0;
        return m;
    }
    Matrix<T, C, R> transposed() const {
        Matrix<T, C, R> t;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                t.cell[j][i] = cell[i][j];
        return t;
    }
};

template <class T, int R, int K, int C>
Matrix<T, R, C> operator*(const Matrix<T, R, K> &a, const Matrix<T, K, C> &b) {
    Matrix<T, R, C> m;
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            T s = 0;
            for (int k = 0; k < K; ++k)
                s += a.cell[i][k] * b.cell[k][j];
            m.cell[i][j] = s;
        }
    return m;
}

int main() {
    Matrix<int, 2, 3> a;
    int n = 1;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            a.cell[i][j] = n++;
    Matrix<int, 3, 2> t = a.transposed();
    if (t.cell[2][0] != 3 || t.cell[0][1] != 4)
        return 1;
    Matrix<int, 2, 2> p = a * t;
    if (p.cell[0][0] != 14 || p.cell[0][1] != 32 || p.cell[1][1] != 77)
        return 2;
    Matrix<int, 2, 3> same = Matrix<int, 2, 2>::identity() * a;
    if (same.cell[1][2] != 6 || same.cell[0][0] != 1)
        return 3;
    if (sizeof(Matrix<char, 3, 5>) != 15)
        return 4;
    return 0;
}
