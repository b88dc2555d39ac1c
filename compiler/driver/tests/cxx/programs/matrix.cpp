// A matrix class template over element type and size: sums, products whose result size comes
// from both operands, scaling, transpose with the sizes swapped, and the determinant by cofactor
// expansion (a class template recursing on the order down to a partial specialisation), checked
// against fraction-free Gaussian elimination and the identity det(AB) = det(A) det(B).
template <typename T, int R, int C> class Matrix {
public:
    Matrix() {
        // T() is zero for arithmetic types, so sums and minors can start from a fresh matrix.
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                m_[i][j] = T();
    }
    static Matrix identity() {
        Matrix I;
        // Stops at the shorter side, so a non-square matrix gets ones along its main diagonal
        // only.
        for (int i = 0; i < R && i < C; ++i)
            I.m_[i][i] = T(1);
        return I;
    }
    T &operator()(int i, int j) { return m_[i][j]; }
    const T &operator()(int i, int j) const { return m_[i][j]; }

    Matrix operator+(const Matrix &o) const {
        Matrix r;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                r.m_[i][j] = m_[i][j] + o.m_[i][j];
        return r;
    }
    Matrix operator*(T k) const {
        Matrix r;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                r.m_[i][j] = m_[i][j] * k;
        return r;
    }
    // The shared size C is part of both types, so operands that don't fit fail to compile; K is
    // deduced from the right operand.
    template <int K> Matrix<T, R, K> operator*(const Matrix<T, C, K> &o) const {
        Matrix<T, R, K> r;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < K; ++j) {
                T s = T();
                for (int k = 0; k < C; ++k)
                    s = s + m_[i][k] * o(k, j);
                // Matrices of other sizes are separate classes whose m_ is private here, hence the
                // call operator for r and o.
                r(i, j) = s;
            }
        return r;
    }
    Matrix<T, C, R> transpose() const {
        Matrix<T, C, R> t;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                t(j, i) = m_[i][j];
        return t;
    }
    bool operator==(const Matrix &o) const {
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j)
                if (!(m_[i][j] == o.m_[i][j]))
                    return false;
        return true;
    }

private:
    T m_[R][C];
};

// The determinant by expansion along the first row, recursing on the order.
template <typename T, int N> struct Det {
    // Each order N makes N calls of order N - 1, so the work grows like N factorial; keep N small.
    static T of(const Matrix<T, N, N> &a) {
        T sum = T();
        for (int col = 0; col < N; ++col) {
            Matrix<T, N - 1, N - 1> minor;
            // Row 0 supplies the factors, so the minor starts at row 1. mj advances only for
            // columns that are kept, closing the gap left by col.
            for (int i = 1; i < N; ++i)
                for (int j = 0, mj = 0; j < N; ++j)
                    if (j != col)
                        minor(i - 1, mj++) = a(i, j);
            T term = a(0, col) * Det<T, N - 1>::of(minor);
            // Cofactor signs alternate along the row, starting with plus.
            sum = col % 2 == 0 ? sum + term : sum - term;
        }
        return sum;
    }
};
// Ends the recursion; without it the primary template would go on to ask for a matrix of order 0.
template <typename T> struct Det<T, 1> {
    static T of(const Matrix<T, 1, 1> &a) { return a(0, 0); }
};

// Elimination with exact integer arithmetic (fraction-free, Bareiss) as the oracle.
static long long bareiss4(long long a[4][4]) {
    long long prev = 1;
    int sign = 1;
    for (int k = 0; k < 3; ++k) {
        // A zero pivot would become the next step's divisor, so a lower row with a nonzero entry
        // is swapped in. If there is none, the determinant is 0.
        if (a[k][k] == 0) {
            int r = k + 1;
            while (r < 4 && a[r][k] == 0)
                ++r;
            if (r == 4)
                return 0;
            for (int j = 0; j < 4; ++j) {
                long long t = a[k][j];
                a[k][j] = a[r][j], a[r][j] = t;
            }
            // Each row swap flips the sign of the determinant.
            sign = -sign;
        }
        // The division by the previous pivot leaves no remainder, as each entry is a minor of the
        // input matrix. With rows starting 2, -1 and 1, 4, the first entry becomes (4*2 - 1*(-1))
        // / 1 = 9. Column k below the pivot keeps old values, since later steps don't use them.
        for (int i = k + 1; i < 4; ++i)
            for (int j = k + 1; j < 4; ++j)
                a[i][j] = (a[i][j] * a[k][k] - a[i][k] * a[k][j]) / prev;
        prev = a[k][k];
    }
    return sign * a[3][3];
}

int main() {
    Matrix<int, 2, 3> a;
    Matrix<int, 3, 2> b;
    // Gives a = {1 2 3, 4 5 6} and b = {-1 -2, 0 0, 1 2}, so p(0, 0) = -1 + 0 + 3 = 2.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            a(i, j) = i * 3 + j + 1, b(j, i) = (i + 1) * (j - 1);
    Matrix<int, 2, 2> p = a * b;
    if (p(0, 0) != 2 || p(0, 1) != 4 || p(1, 0) != 2 || p(1, 1) != 4)
        return 1;
    // (AB)^T = B^T A^T
    if (!(p.transpose() == b.transpose() * a.transpose()))
        return 2;
    // The first product picks the matrix template and a * 2 the scalar overload.
    if (!(a * Matrix<int, 3, 3>::identity() == a) || !(a + a == a * 2))
        return 3;

    long long vals[4][4] = {{2, -1, 0, 3}, {1, 4, -2, 0}, {0, 5, 1, -1}, {3, 0, 2, 6}};
    Matrix<long long, 4, 4> m;
    // Round 0 uses vals unchanged; later rounds shift each entry by -2 to 2 times the round
    // number.
    for (int round = 0; round < 5; ++round) {
        long long copy[4][4];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                m(i, j) = copy[i][j] = vals[i][j] + round * ((i * 7 + j * 3) % 5 - 2);
        if (Det<long long, 4>::of(m) != bareiss4(copy))
            return 4;
    }
    Matrix<long long, 3, 3> s = Matrix<long long, 3, 3>::identity() * 3;
    if (Det<long long, 3>::of(s) != 27)
        return 5;
    // det(AB) = det(A) det(B) for square matrices.
    Matrix<long long, 3, 3> x, y;
    // The remainders keep x within -3..3 and y within -1..2, so the determinants stay small.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            x(i, j) = (i + 2) * (j + 1) % 7 - 3, y(i, j) = (i * j + 5) % 4 - 1;
    if (Det<long long, 3>::of(x * y) != Det<long long, 3>::of(x) * Det<long long, 3>::of(y))
        return 6;
    return 0;
}
