// The subscript operator in const and non-const forms (the non-const one returns a reference
// that is assigned through), a two-level subscript through a proxy row, and call operators with
// several overloads and one kept as state between calls.
class Matrix {
    int cells[3][4];

public:
    class Row {
        int *row;

    public:
        explicit Row(int *r) : row(r) {}
        int &operator[](int column) { return row[column]; }
    };
    Matrix() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                cells[r][c] = r * 10 + c;
    }
    Row operator[](int r) { return Row(cells[r]); }
    int operator()(int r, int c) const { return cells[r][c]; }
    int operator()(int r) const {
        int sum = 0;
        for (int c = 0; c < 4; ++c)
            sum += cells[r][c];
        return sum;
    }
};

class Array {
    int data[5];

public:
    Array() {
        for (int i = 0; i < 5; ++i)
            data[i] = i;
    }
    int &operator[](int i) { return data[i]; }
    int operator[](int i) const { return data[i] + 100; }
};

struct Accumulator {
    int total;
    Accumulator() : total(0) {}
    int operator()(int v) { return total += v; }
    int operator()() const { return total; }
};

template <class F> int apply(F &f, const int *values, int n) {
    int last = 0;
    for (int i = 0; i < n; ++i)
        last = f(values[i]);
    return last;
}

int main() {
    Array a;
    a[2] = 42;
    const Array &c = a;
    if (a[2] != 42 || c[2] != 142 || c[4] != 104)
        return 1;
    a[0] += 5;
    ++a[1];
    if (a[0] != 5 || a[1] != 2)
        return 2;
    Matrix m;
    m[1][2] = 99;
    if (m(1, 2) != 99 || m(2, 3) != 23 || m[0][3] != 3)
        return 3;
    if (m(0) != 6 || m(1) != 10 + 11 + 99 + 13)
        return 4;
    Accumulator acc;
    const int values[] = {1, 2, 3, 4};
    if (apply(acc, values, 4) != 10 || acc() != 10 || acc(5) != 15)
        return 5;
    return 0;
}
