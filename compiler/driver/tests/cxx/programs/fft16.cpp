// A complex-number class template with operators, instantiated over Q15 fixed-point parts, and a
// 16-point radix-2 decimation-in-time FFT that halves at each stage; checked against a direct DFT
// over the same twiddle table in wide integers, a single tone landing in its bin, and Parseval's
// relation.
template <typename T> struct Complex {
    T re, im;
    Complex() : re(0), im(0) {}
    Complex(T r, T i) : re(r), im(i) {}
    Complex operator+(const Complex &o) const { return Complex(re + o.re, im + o.im); }
    Complex operator-(const Complex &o) const { return Complex(re - o.re, im - o.im); }
    Complex half() const { return Complex(re >> 1, im >> 1); }
};

// Q15 products of the parts, rounded.
static int q15mul(int a, int b) { return (a * b + (1 << 14)) >> 15; }
static Complex<int> mulQ15(const Complex<int> &a, const Complex<int> &w) {
    return Complex<int>(q15mul(a.re, w.re) - q15mul(a.im, w.im),
                        q15mul(a.re, w.im) + q15mul(a.im, w.re));
}

// cos(2 pi k / 16) in Q15 for k = 0..15; sin is the table shifted by a quarter turn.
static const int cosTable[16] = {32767,  30274,  23170,  12540,  0, -12540, -23170, -30274,
                                 -32767, -30274, -23170, -12540, 0, 12540,  23170,  30274};
static Complex<int> twiddle(int k) { // e^(-2 pi i k / 16)
    return Complex<int>(cosTable[k & 15], -cosTable[(k + 12) & 15]);
}

static int reverse4(int i) {
    return ((i & 1) << 3) | ((i & 2) << 1) | ((i & 4) >> 1) | ((i & 8) >> 3);
}

// In place; the result is the DFT divided by 16.
static void fft16(Complex<int> *x) {
    for (int i = 0; i < 16; ++i) {
        int j = reverse4(i);
        if (j > i) {
            Complex<int> t = x[i];
            x[i] = x[j], x[j] = t;
        }
    }
    for (int size = 2; size <= 16; size *= 2) {
        int step = 16 / size;
        for (int start = 0; start < 16; start += size)
            for (int k = 0; k < size / 2; ++k) {
                Complex<int> a = x[start + k].half();
                Complex<int> b = mulQ15(x[start + k + size / 2], twiddle(k * step)).half();
                x[start + k] = a + b;
                x[start + k + size / 2] = a - b;
            }
    }
}

// The oracle: X[k] = sum x[n] w^(nk), in 64-bit, then divided by 16.
static void dft16(const Complex<int> *x, Complex<long long> *out) {
    for (int k = 0; k < 16; ++k) {
        long long re = 0, im = 0;
        for (int n = 0; n < 16; ++n) {
            Complex<int> w = twiddle(n * k);
            re += static_cast<long long>(x[n].re) * w.re - static_cast<long long>(x[n].im) * w.im;
            im += static_cast<long long>(x[n].re) * w.im + static_cast<long long>(x[n].im) * w.re;
        }
        out[k] = Complex<long long>(re / (32768 * 16), im / (32768 * 16));
    }
}

static long long absll(long long v) { return v < 0 ? -v : v; }

int main() {
    Complex<int> x[16], orig[16];
    Complex<long long> want[16];
    unsigned s = 77;
    for (int round = 0; round < 4; ++round) {
        for (int n = 0; n < 16; ++n) {
            s = s * 69069u + 1u;
            x[n] = orig[n] = Complex<int>(static_cast<int>(s >> 17) - 16384,
                                          static_cast<int>((s >> 3) & 0x3fff) - 8192);
        }
        fft16(x);
        dft16(orig, want);
        for (int k = 0; k < 16; ++k)
            if (absll(x[k].re - want[k].re) > 6 || absll(x[k].im - want[k].im) > 6)
                return 1;
    }
    // A cosine of 3 cycles gives two equal peaks in bins 3 and 13 and little elsewhere.
    for (int n = 0; n < 16; ++n)
        x[n] = Complex<int>(cosTable[(3 * n) & 15] / 2, 0);
    fft16(x);
    for (int k = 0; k < 16; ++k) {
        bool peak = k == 3 || k == 13;
        if (peak && absll(x[k].re - 8192) > 8)
            return 2;
        if (!peak && (absll(x[k].re) > 8 || absll(x[k].im) > 8))
            return 3;
    }
    // Parseval: sum |x|^2 = 16 * sum |X|^2 for the scaled transform, within rounding.
    long long energyT = 0, energyF = 0;
    for (int n = 0; n < 16; ++n) {
        x[n] = orig[n] = Complex<int>(n * 700 - 5000, 3000 - n * 300);
        energyT +=
            static_cast<long long>(x[n].re) * x[n].re + static_cast<long long>(x[n].im) * x[n].im;
    }
    fft16(x);
    for (int k = 0; k < 16; ++k)
        energyF +=
            static_cast<long long>(x[k].re) * x[k].re + static_cast<long long>(x[k].im) * x[k].im;
    long long ratio1000 = energyF * 16 * 1000 / energyT;
    return ratio1000 > 990 && ratio1000 < 1010 ? 0 : 4;
}
