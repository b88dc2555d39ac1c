// A bit-set class template over a bit count, stored in 32-bit words: set, reset, flip, test,
// count, the bitwise operators and shifts across word boundaries, and a sieve of primes built on
// it; checked against a plain array of flags.
template <int Bits> class BitSet {
public:
    // Rounds up to whole words: 100 bits take 4 words, 1000 take 32.
    enum { Words = (Bits + 31) / 32 };
    BitSet() {
        for (int i = 0; i < Words; ++i)
            w_[i] = 0;
    }
    // The index must lie in 0 to Bits - 1; nothing checks it. Returning the set itself lets calls
    // be chained.
    BitSet &set(int i) {
        w_[i / 32] |= 1u << (i % 32);
        return *this;
    }
    BitSet &reset(int i) {
        w_[i / 32] &= ~(1u << (i % 32));
        return *this;
    }
    BitSet &flip(int i) {
        w_[i / 32] ^= 1u << (i % 32);
        return *this;
    }
    bool test(int i) const { return (w_[i / 32] >> (i % 32)) & 1u; }
    bool operator[](int i) const { return test(i); }
    int count() const {
        int n = 0;
        // Each v &= v - 1 clears the lowest set bit, so the inner loop runs once per set bit: 12
        // becomes 8, then 0, giving 2.
        for (int i = 0; i < Words; ++i)
            for (unsigned v = w_[i]; v != 0; v &= v - 1)
                ++n;
        return n;
    }
    BitSet operator&(const BitSet &o) const { return combine(o, 0); }
    BitSet operator|(const BitSet &o) const { return combine(o, 1); }
    BitSet operator^(const BitSet &o) const { return combine(o, 2); }
    BitSet operator~() const {
        BitSet r;
        for (int i = 0; i < Words; ++i)
            r.w_[i] = ~w_[i];
        // Inverting also sets the unused high bits, which count() and operator== would see since
        // they read whole words.
        r.trim();
        return r;
    }
    // Moves bit by bit through test() and set(), so word boundaries need no special care. Bits
    // pushed past the end are dropped, and n must not be negative.
    BitSet operator<<(int n) const {
        BitSet r;
        for (int i = Bits - 1; i >= n; --i)
            if (test(i - n))
                r.set(i);
        return r;
    }
    bool operator==(const BitSet &o) const {
        for (int i = 0; i < Words; ++i)
            if (w_[i] != o.w_[i])
                return false;
        return true;
    }

private:
    // No trim is needed: the unused bits are 0 in both operands, and all three operations keep
    // them 0.
    BitSet combine(const BitSet &o, int op) const {
        BitSet r;
        for (int i = 0; i < Words; ++i)
            r.w_[i] = op == 0 ? w_[i] & o.w_[i] : op == 1 ? w_[i] | o.w_[i] : w_[i] ^ o.w_[i];
        return r;
    }
    // Clears the bits above Bits in the last word.
    void trim() {
        // With a multiple of 32 the mask would be 0 and wipe a fully used word. For 100 bits the
        // mask is 15, keeping bits 96 to 99.
        if (Bits % 32 != 0)
            w_[Words - 1] &= (1u << (Bits % 32)) - 1;
    }
    // Bit i is bit i % 32 of word i / 32.
    unsigned w_[Words];
};

int main() {
    const int N = 100;
    BitSet<N> a, b;
    bool fa[N], fb[N];
    unsigned s = 5;
    for (int i = 0; i < N; ++i) {
        s = s * 69069u + 7u;
        fa[i] = (s >> 13) & 1, fb[i] = (s >> 17) & 1;
        if (fa[i])
            a.set(i);
        if (fb[i])
            b.set(i);
    }
    BitSet<N> andv = a & b, orv = a | b, xorv = a ^ b, notv = ~a, shl = a << 33;
    int ca = 0, cn = 0;
    for (int i = 0; i < N; ++i) {
        if (a[i] != fa[i] || andv[i] != (fa[i] && fb[i]) || orv[i] != (fa[i] || fb[i]))
            return 1;
        if (xorv[i] != (fa[i] != fb[i]) || notv[i] == fa[i])
            return 2;
        if (shl[i] != (i >= 33 && fa[i - 33]))
            return 3;
        ca += fa[i], cn += !fa[i];
    }
    if (a.count() != ca || notv.count() != cn || (a | notv).count() != N)
        return 4;
    if (!((a ^ a) == BitSet<N>()) || !((a & ~a) == BitSet<N>()))
        return 5;
    // These two bits sit on either side of the boundary between the first two words.
    a.flip(31).flip(32);
    if (a[31] == fa[31] || a[32] == fa[32])
        return 6;

    // The sieve of Eratosthenes below 1000: 168 primes, the last 997.
    BitSet<1000> composite;
    // 0 and 1 are not primes, and the final subtraction would otherwise count them.
    composite.set(0).set(1);
    // Stopping at 31 is enough, as a composite below 1000 has a factor no larger. Marking starts
    // at i * i because smaller multiples have a smaller prime factor.
    for (int i = 2; i * i < 1000; ++i)
        if (!composite[i])
            for (int j = i * i; j < 1000; j += i)
                composite.set(j);
    if (1000 - composite.count() != 168 || composite[997] || !composite[999])
        return 7;
    return 0;
}
