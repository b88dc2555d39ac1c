// An IIR biquad in direct form I over fixed-point samples (Q14 coefficients, 32-bit state), two
// sections cascaded through a base class with a virtual process(); checked against the same
// difference equation evaluated over whole arrays, and a DC gain known from the coefficients.
class Stage {
public:
    virtual ~Stage() {}
    virtual int process(int x) = 0;
};

class Biquad : public Stage {
public:
    // y[n] = (b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]) / 2^14
    Biquad(int b0, int b1, int b2, int a1, int a2) : x1(0), x2(0), y1(0), y2(0) {
        b[0] = b0, b[1] = b1, b[2] = b2, a[0] = a1, a[1] = a2;
    }
    int process(int x) {
        long long acc = static_cast<long long>(b[0]) * x + static_cast<long long>(b[1]) * x1 +
                        static_cast<long long>(b[2]) * x2 - static_cast<long long>(a[0]) * y1 -
                        static_cast<long long>(a[1]) * y2;
        int y = static_cast<int>(acc >> 14);
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
    const int *num() const { return b; }
    const int *den() const { return a; }

private:
    int b[3], a[2];
    int x1, x2, y1, y2;
};

class Cascade : public Stage {
public:
    Cascade(Stage *first, Stage *second) : s1(first), s2(second) {}
    int process(int x) { return s2->process(s1->process(x)); }

private:
    Stage *s1, *s2;
};

// The oracle: the difference equation over arrays, indices rather than a state.
static void referenceRun(const Biquad &q, const int *x, int *y, int n) {
    const int *b = q.num(), *a = q.den();
    for (int i = 0; i < n; ++i) {
        long long acc = static_cast<long long>(b[0]) * x[i];
        if (i >= 1)
            acc +=
                static_cast<long long>(b[1]) * x[i - 1] - static_cast<long long>(a[0]) * y[i - 1];
        if (i >= 2)
            acc +=
                static_cast<long long>(b[2]) * x[i - 2] - static_cast<long long>(a[1]) * y[i - 2];
        y[i] = static_cast<int>(acc >> 14);
    }
}

static int input[256], mid[256], want[256];

int main() {
    // A low-pass section (b = 1, 2, 1 scaled; poles inside the unit circle) and a high-pass one.
    Biquad lp(1024, 2048, 1024, -20000, 8000);
    Biquad hp(12000, -24000, 12000, -18000, 6000);
    Biquad lpRef = lp, hpRef = hp;

    unsigned s = 99;
    for (int i = 0; i < 256; ++i) {
        s = s * 69069u + 1u;
        input[i] = static_cast<int>(s >> 20) - 2048;
    }
    referenceRun(lpRef, input, mid, 256);
    referenceRun(hpRef, mid, want, 256);

    Cascade chain(&lp, &hp);
    Stage *stage = &chain;
    for (int i = 0; i < 256; ++i)
        if (stage->process(input[i]) != want[i])
            return 1;

    // DC gain of the low-pass: (b0+b1+b2) / (2^14 + a1 + a2) = 4096 / 4384; a constant input
    // settles near that ratio.
    Biquad dc(1024, 2048, 1024, -20000, 8000);
    int y = 0;
    for (int i = 0; i < 400; ++i)
        y = dc.process(4384);
    if (y < 4090 || y > 4096)
        return 2;

    // A stage reached through a base reference, copied by value, keeps its own state.
    Biquad copy = dc;
    Stage &r = copy;
    if (r.process(4384) != dc.process(4384))
        return 3;
    return 0;
}
