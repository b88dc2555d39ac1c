// Fixed-width unsigned integers of any number of 16-bit limbs as a class template over the
// limb count: addition and subtraction with carries, schoolbook multiplication into a result
// of the summed width (a member template over the other operand's width), comparison, and
// widening between sizes, checked against unsigned long long arithmetic.
typedef unsigned long long U64;

template <int N> struct Wide {
    unsigned short limb[N]; // least significant first
    Wide() {
        for (int i = 0; i < N; ++i)
            limb[i] = 0;
    }
    explicit Wide(U64 v) {
        for (int i = 0; i < N; ++i, v >>= 16)
            limb[i] = static_cast<unsigned short>(v & 0xFFFF);
    }
    U64 low64() const {
        U64 v = 0;
        for (int i = (N < 4 ? N : 4) - 1; i >= 0; --i)
            v = (v << 16) | limb[i];
        return v;
    }
    Wide operator+(const Wide &o) const {
        Wide r;
        unsigned long carry = 0;
        for (int i = 0; i < N; ++i) {
            unsigned long s = static_cast<unsigned long>(limb[i]) + o.limb[i] + carry;
            r.limb[i] = static_cast<unsigned short>(s & 0xFFFF);
            carry = s >> 16;
        }
        return r;
    }
    Wide operator-(const Wide &o) const {
        Wide r;
        long borrow = 0;
        for (int i = 0; i < N; ++i) {
            long d = static_cast<long>(limb[i]) - o.limb[i] - borrow;
            borrow = d < 0 ? 1 : 0;
            r.limb[i] = static_cast<unsigned short>((d + 0x10000L) & 0xFFFF);
        }
        return r;
    }
    template <int M> Wide<N + M> times(const Wide<M> &o) const {
        Wide<N + M> r;
        for (int i = 0; i < N; ++i) {
            unsigned long carry = 0;
            for (int j = 0; j < M; ++j) {
                unsigned long t =
                    static_cast<unsigned long>(limb[i]) * o.limb[j] + r.limb[i + j] + carry;
                r.limb[i + j] = static_cast<unsigned short>(t & 0xFFFF);
                carry = t >> 16;
            }
            r.limb[i + M] = static_cast<unsigned short>(carry);
        }
        return r;
    }
    template <int M> Wide<M> resized() const {
        Wide<M> r;
        for (int i = 0; i < M && i < N; ++i)
            r.limb[i] = limb[i];
        return r;
    }
    bool operator<(const Wide &o) const {
        for (int i = N - 1; i >= 0; --i)
            if (limb[i] != o.limb[i])
                return limb[i] < o.limb[i];
        return false;
    }
    bool operator==(const Wide &o) const { return !(*this < o) && !(o < *this); }
};

int main() {
    U64 seed = 0x12345678ULL;
    for (int round = 0; round < 20; ++round) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        U64 a = seed >> 34, b = (seed >> 3) & 0x3FFFFFFFULL;
        Wide<2> x(a & 0xFFFFFFFFULL), y(b);
        if ((x + y).low64() != ((a + b) & 0xFFFFFFFFULL))
            return 1;
        if ((x - y).low64() != (((a & 0xFFFFFFFFULL) - b) & 0xFFFFFFFFULL))
            return 2;
        Wide<4> p = x.times(y);
        if (p.low64() != (a & 0xFFFFFFFFULL) * b)
            return 3;
        if ((x < y) != ((a & 0xFFFFFFFFULL) < b) || !(x == x))
            return 4;
    }
    // Carries across every limb, and widening before an addition keeps the top carry.
    Wide<3> ones(0xFFFFFFFFFFFFULL);
    Wide<4> wider = ones.resized<4>() + Wide<4>(1);
    if (wider.limb[3] != 1 || wider.limb[0] != 0 || (ones + Wide<3>(1)).low64() != 0)
        return 5;
    Wide<1> k(0xFFFF);
    Wide<3> cube = k.times(k).times(k);
    if (cube.low64() != 0xFFFFULL * 0xFFFF * 0xFFFF)
        return 6;
    return 0;
}
