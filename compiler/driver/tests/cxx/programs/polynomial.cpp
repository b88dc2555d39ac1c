// A polynomial class over integer coefficients: sum, difference, product and scaling through
// operators, evaluation by Horner's rule through the call operator, derivative, and division
// with remainder by a monic polynomial; checked by evaluating both sides of each identity at
// several points and by reconstructing the dividend from quotient and remainder.
class Poly {
public:
    enum { MaxDegree = 15 };
    Poly() : deg_(-1) {
        for (int i = 0; i <= MaxDegree; ++i)
            c_[i] = 0;
    }
    // From coefficients lowest first.
    Poly(const long long *c, int n) : deg_(-1) {
        for (int i = 0; i <= MaxDegree; ++i)
            c_[i] = i < n ? c[i] : 0;
        normalise();
    }
    static Poly monomial(long long c, int power) {
        Poly p;
        p.c_[power] = c;
        p.normalise();
        return p;
    }
    int degree() const { return deg_; }
    long long operator[](int i) const { return c_[i]; }
    long long operator()(long long x) const {
        long long r = 0;
        for (int i = deg_; i >= 0; --i)
            r = r * x + c_[i];
        return r;
    }
    Poly operator+(const Poly &o) const {
        Poly r;
        for (int i = 0; i <= MaxDegree; ++i)
            r.c_[i] = c_[i] + o.c_[i];
        r.normalise();
        return r;
    }
    Poly operator-(const Poly &o) const { return *this + o * -1; }
    Poly operator*(long long k) const {
        Poly r;
        for (int i = 0; i <= MaxDegree; ++i)
            r.c_[i] = c_[i] * k;
        r.normalise();
        return r;
    }
    Poly operator*(const Poly &o) const {
        Poly r;
        for (int i = 0; i <= deg_; ++i)
            for (int j = 0; j <= o.deg_; ++j)
                r.c_[i + j] += c_[i] * o.c_[j];
        r.normalise();
        return r;
    }
    bool operator==(const Poly &o) const {
        for (int i = 0; i <= MaxDegree; ++i)
            if (c_[i] != o.c_[i])
                return false;
        return true;
    }
    Poly derivative() const {
        Poly r;
        for (int i = 1; i <= deg_; ++i)
            r.c_[i - 1] = c_[i] * i;
        r.normalise();
        return r;
    }
    // Long division by a monic divisor: *this = q * d + r with deg r < deg d.
    void divide(const Poly &d, Poly &q, Poly &r) const {
        q = Poly();
        r = *this;
        while (r.deg_ >= d.deg_) {
            int shift = r.deg_ - d.deg_;
            Poly term = monomial(r.c_[r.deg_], shift);
            q = q + term;
            r = r - term * d;
        }
    }

private:
    void normalise() {
        deg_ = MaxDegree;
        while (deg_ >= 0 && c_[deg_] == 0)
            --deg_;
    }
    long long c_[MaxDegree + 1];
    int deg_;
};

int main() {
    const long long pc[4] = {-6, 11, -6, 1}; // (x-1)(x-2)(x-3)
    const long long qc[3] = {1, 0, 2};       // 2x^2 + 1
    Poly p(pc, 4), q(qc, 3);
    if (p.degree() != 3 || p(1) != 0 || p(2) != 0 || p(3) != 0 || p(4) != 6)
        return 1;
    Poly sum = p + q, prod = p * q, diff = p - p;
    if (diff.degree() != -1 || prod.degree() != 5)
        return 2;
    for (long long x = -5; x <= 5; ++x) {
        if (sum(x) != p(x) + q(x) || prod(x) != p(x) * q(x))
            return 3;
        // The product rule: (pq)' = p'q + pq'.
        if ((p * q).derivative()(x) != (p.derivative() * q + p * q.derivative())(x))
            return 4;
    }
    // (x-1)(x-2)(x-3) divided by (x-2) gives x^2 - 4x + 3, remainder 0.
    const long long dc[2] = {-2, 1};
    Poly d(dc, 2), quot, rem;
    p.divide(d, quot, rem);
    if (rem.degree() != -1 || quot.degree() != 2 || quot[0] != 3 || quot[1] != -4)
        return 5;
    // A general division: the dividend comes back from quotient and remainder.
    const long long bigc[7] = {7, -3, 0, 5, 2, -1, 4};
    const long long monc[3] = {3, 1, 1};
    Poly big(bigc, 7), mon(monc, 3);
    big.divide(mon, quot, rem);
    if (rem.degree() >= mon.degree() || !(quot * mon + rem == big))
        return 6;
    // Powers of (x + 1) give the binomial coefficients.
    const long long onec[2] = {1, 1};
    Poly power = Poly::monomial(1, 0), xp1(onec, 2);
    for (int i = 0; i < 10; ++i)
        power = power * xp1;
    if (power[5] != 252 || power[3] != 120 || power(1) != 1024)
        return 7;
    return 0;
}
