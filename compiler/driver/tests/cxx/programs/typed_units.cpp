// Physical quantities whose dimensions (mass, length, time exponents) are non-type template
// parameters: products and quotients compute the result's dimensions in their return types,
// sums are only defined between equal dimensions, and a motion simulation in fixed-point
// integers (millimetres, milliseconds) checks the arithmetic against plain integer formulas.
template <int M, int L, int T> struct Quantity {
    long value;
    explicit Quantity(long v = 0) : value(v) {}
    Quantity &operator+=(const Quantity &o) {
        value += o.value;
        return *this;
    }
};

template <int M, int L, int T>
Quantity<M, L, T> operator+(const Quantity<M, L, T> &a, const Quantity<M, L, T> &b) {
    return Quantity<M, L, T>(a.value + b.value);
}
template <int M, int L, int T>
Quantity<M, L, T> operator-(const Quantity<M, L, T> &a, const Quantity<M, L, T> &b) {
    return Quantity<M, L, T>(a.value - b.value);
}
template <int M1, int L1, int T1, int M2, int L2, int T2>
Quantity<M1 + M2, L1 + L2, T1 + T2> operator*(const Quantity<M1, L1, T1> &a,
                                              const Quantity<M2, L2, T2> &b) {
    return Quantity<M1 + M2, L1 + L2, T1 + T2>(a.value * b.value);
}
template <int M1, int L1, int T1, int M2, int L2, int T2>
Quantity<M1 - M2, L1 - L2, T1 - T2> operator/(const Quantity<M1, L1, T1> &a,
                                              const Quantity<M2, L2, T2> &b) {
    return Quantity<M1 - M2, L1 - L2, T1 - T2>(a.value / b.value);
}

typedef Quantity<0, 1, 0> Length;        // mm
typedef Quantity<0, 0, 1> Time;          // ms
typedef Quantity<0, 1, -1> Speed;        // mm/ms
typedef Quantity<0, 1, -2> Acceleration; // mm/ms^2 (scaled by 1000 below)
typedef Quantity<1, 0, 0> Mass;          // g

// The dimensions of a quantity type, read back by partial specialisation.
template <class Q> struct Dimensions;
template <int M, int L, int T> struct Dimensions<Quantity<M, L, T> > {
    static int code() { return M * 100 + (L + 5) * 10 + (T + 5); }
};

int main() {
    Length d(1500);
    Time t(300);
    Speed v = d / t;
    if (v.value != 5 || Dimensions<Speed>::code() != 64)
        return 1;
    Quantity<0, 2, 0> area = d * Length(20);
    if (area.value != 30000 || Dimensions<Quantity<0, 2, 0> >::code() != 75)
        return 2;
    // Momentum and kinetic energy keep their dimensions through the products.
    Mass m(200);
    Quantity<1, 1, -1> p = m * v;
    Quantity<1, 2, -2> e = p * v;
    if (p.value != 1000 || e.value != 5000 || Dimensions<Quantity<1, 2, -2> >::code() != 173)
        return 3;
    // A falling body stepped every 10 ms; acceleration in mm/ms^2 times 1000.
    Acceleration g(10); // 0.010 mm/ms^2
    Time step(10);
    Speed speed(0);
    Length fallen(0);
    long plainSpeed = 0, plainFallen = 0;
    for (int i = 0; i < 200; ++i) {
        speed += g * step;
        fallen += speed * step;
        plainSpeed += 10 * 10;
        plainFallen += plainSpeed * 10;
    }
    if (speed.value != plainSpeed || fallen.value != plainFallen)
        return 4;
    Length back = fallen - Length(plainFallen / 2);
    if (back.value * 2 != plainFallen)
        return 5;
    return 0;
}
