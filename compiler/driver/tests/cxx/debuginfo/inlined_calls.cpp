// Small functions, members and function template instances called in loops, which the
// optimiser expands in place: the debug information must still describe each caller's blocks.
namespace fixed {
inline int mul(int a, int b) { return (a * b) >> 8; }
template <class T> inline T clamp(T v, T lo, T hi) { return v < lo ? lo : v > hi ? hi : v; }
} // namespace fixed

struct Filter {
    int taps[4];
    int step(const int *window) const {
        int acc = 0;
        for (int i = 0; i < 4; ++i) {
            int term = fixed::mul(taps[i], window[i]);
            acc += term;
        }
        return fixed::clamp(acc, -1000, 1000);
    }
};

static int taps() { return 4; }
static int shift(int) { return 8; }
static int shift(long) { return 16; }

static int smooth(const Filter &f, const int *input, int n) {
    int total = 0;
    for (int i = 0; i + 4 <= n; ++i) {
        int out = f.step(input + i);
        if (out > 0) {
            int scaled = fixed::clamp(out * 2, 0, 500);
            total += scaled;
        } else {
            total -= out;
        }
    }
    return total;
}

int main() {
    const Filter f = {{64, 128, 128, 64}};
    const int input[8] = {256, 512, -256, 1024, 768, -512, 256, 0};
    if (smooth(f, input, 8) != 2128)
        return 1;
    // Checks that settle once the calls are expanded: their blocks lose all their code.
    if (taps() != 4)
        return 2;
    if (shift(1) != 8 || shift(1L) != 16)
        return 3;
    if (fixed::clamp(7L, 0L, 5L) != 5L || fixed::clamp(-3, 0, 5) != 0)
        return 4;
    return 0;
}
