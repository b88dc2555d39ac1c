// A Q15 fixed-point number class with saturating addition, subtraction, multiplication and
// negation through operators, checked against the same arithmetic done in wide integers with an
// explicit clamp.
class Q15 {
public:
    static const int maxRaw = 32767;
    static const int minRaw = -32768;

    Q15() : raw_(0) {}
    static Q15 fromRaw(int r) { return Q15(saturate(r)); }
    // Builds the nearest value to num/den, for exact test constants.
    static Q15 ratio(int num, int den) { return fromRaw((num * 32768) / den); }
    int raw() const { return raw_; }

    Q15 operator+(Q15 o) const { return fromRaw(raw_ + o.raw_); }
    Q15 operator-(Q15 o) const { return fromRaw(raw_ - o.raw_); }
    Q15 operator-() const { return fromRaw(-raw_); }
    Q15 operator*(Q15 o) const {
        // Round to nearest: add half an LSB before the shift.
        int product = raw_ * o.raw_;
        return fromRaw((product + (1 << 14)) >> 15);
    }
    Q15 &operator+=(Q15 o) { return *this = *this + o; }
    Q15 &operator*=(Q15 o) { return *this = *this * o; }
    bool operator==(Q15 o) const { return raw_ == o.raw_; }
    bool operator!=(Q15 o) const { return raw_ != o.raw_; }
    bool operator<(Q15 o) const { return raw_ < o.raw_; }

private:
    explicit Q15(int r) : raw_(static_cast<short>(r)) {}
    static int saturate(int r) { return r > maxRaw ? maxRaw : r < minRaw ? minRaw : r; }
    short raw_;
};

// The reference: the same operations in long long with the clamp written out.
static long long clampRef(long long v) {
    if (v > 32767)
        return 32767;
    if (v < -32768)
        return -32768;
    return v;
}
// Rounds a*b/2^15 to nearest by floor division, without shifts.
static long long mulRef(long long a, long long b) {
    long long n = a * b + 16384, q = n / 32768;
    if (n % 32768 != 0 && n < 0)
        --q;
    return clampRef(q);
}

static int failures;
static void check(bool ok, int number) {
    if (!ok && failures == 0)
        failures = number;
}

int main() {
    Q15 half = Q15::ratio(1, 2), quarter = Q15::ratio(1, 4);
    check(half.raw() == 16384, 1);
    check((half * half) == quarter, 2);
    check((half + half).raw() == 32767, 3);           // saturates just below one
    check((-half - half - half).raw() == -32768, 4);  // saturates at minus one
    check((-Q15::fromRaw(-32768)).raw() == 32767, 5); // the one negation that overflows
    check(Q15::fromRaw(100000).raw() == 32767, 6);
    check(quarter < half && !(half < quarter), 7);

    // A sweep of products and sums against the reference.
    for (int a = -32768; a <= 32767; a += 1237)
        for (int b = -32768; b <= 32767; b += 2111) {
            Q15 x = Q15::fromRaw(a), y = Q15::fromRaw(b);
            check((x * y).raw() == mulRef(a, b), 8);
            check((x + y).raw() == clampRef(a + b), 9);
            check((x - y).raw() == clampRef(a - b), 10);
        }

    // An accumulating gain loop: multiply by 0.9 until it decays, compare with the reference.
    Q15 v = Q15::fromRaw(30000), gain = Q15::ratio(9, 10);
    long long ref = 30000;
    for (int i = 0; i < 40; ++i) {
        v *= gain;
        ref = mulRef(ref, gain.raw());
        check(v.raw() == ref, 11);
    }
    Q15 acc;
    for (int i = 0; i < 10; ++i)
        acc += Q15::ratio(1, 8);
    check(acc.raw() == 32767, 12);
    check(acc != v, 13);
    return failures;
}
