// A FIR filter over Q15 samples: a class template on the tap count with a circular delay line and
// a 64-bit accumulator, checked against direct convolution of the whole input, its impulse
// response against its taps, and a moving-average filter's DC gain.
typedef short q15;

template <int Taps> class Fir {
public:
    explicit Fir(const q15 *coeffs) : pos_(0) {
        for (int i = 0; i < Taps; ++i) {
            coeffs_[i] = coeffs[i];
            delay_[i] = 0;
        }
    }
    // Filters one sample: y = sum c[k] x[n-k], rounded and saturated to Q15.
    q15 step(q15 x) {
        delay_[pos_] = x;
        long long acc = 0;
        int idx = pos_;
        for (int k = 0; k < Taps; ++k) {
            acc += static_cast<long long>(coeffs_[k]) * delay_[idx];
            idx = idx == 0 ? Taps - 1 : idx - 1;
        }
        pos_ = pos_ + 1 == Taps ? 0 : pos_ + 1;
        return toQ15(acc);
    }
    void reset() {
        for (int i = 0; i < Taps; ++i)
            delay_[i] = 0;
        pos_ = 0;
    }
    static q15 toQ15(long long acc) {
        acc = (acc + (1 << 14)) >> 15;
        if (acc > 32767)
            return 32767;
        if (acc < -32768)
            return -32768;
        return static_cast<q15>(acc);
    }

private:
    q15 coeffs_[Taps];
    q15 delay_[Taps];
    int pos_;
};

// The oracle: convolution over the whole input, with no delay line.
template <int Taps> static q15 convolveAt(const q15 *c, const q15 *x, int n) {
    long long acc = 0;
    for (int k = 0; k < Taps && k <= n; ++k)
        acc += static_cast<long long>(c[k]) * x[n - k];
    return Fir<Taps>::toQ15(acc);
}

int main() {
    // A symmetric low-pass of 7 taps, in Q15.
    const q15 lowPass[7] = {-1024, 2048, 8192, 12288, 8192, 2048, -1024};
    Fir<7> f(lowPass);

    // The impulse response gives back the taps.
    for (int n = 0; n < 7; ++n)
        if (f.step(n == 0 ? 32767 : 0) != Fir<7>::toQ15(static_cast<long long>(lowPass[n]) * 32767))
            return 1;
    if (f.step(0) != 0)
        return 2;

    // A pseudo-random input against direct convolution.
    f.reset();
    q15 input[300];
    unsigned s = 7;
    for (int n = 0; n < 300; ++n) {
        s = s * 1664525u + 1013904223u;
        input[n] = static_cast<q15>(s >> 16);
    }
    for (int n = 0; n < 300; ++n)
        if (f.step(input[n]) != convolveAt<7>(lowPass, input, n))
            return 3;

    // A moving average of 4 taps of 0.25 passes DC unchanged and saturates at full scale.
    const q15 avg[4] = {8192, 8192, 8192, 8192};
    Fir<4> m(avg);
    q15 y = 0;
    for (int n = 0; n < 10; ++n)
        y = m.step(1000);
    if (y != 1000)
        return 4;
    const q15 loud[4] = {32767, 32767, 32767, 32767};
    Fir<4> g(loud);
    for (int n = 0; n < 4; ++n)
        y = g.step(-32768);
    if (y != -32768)
        return 5;
    return 0;
}
