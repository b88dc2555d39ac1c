// kvcpp: error 0778: static_assert failed: a constructed constant (line 14): a constexpr object
// made by a constructor with arguments is not evaluated at its declaration, and reads as zero.
// A constexpr object built by a constexpr constructor from arguments is a constant: its members
// and member functions are read where a constant is required.
struct Range {
    int low, high;
    constexpr Range(int l, int h) : low(l), high(h) {}
    constexpr int width() const { return high - low; }
};

constexpr Range digits(0, 10);
constexpr Range letters = Range(10, 36);

static_assert(digits.width() == 10, "a constructed constant");
static_assert(letters.low == 10 && letters.width() == 26, "a copied constant");

int main() {
    char buffer[digits.width()];
    return sizeof(buffer) == 10 && letters.high == 36 ? 0 : 1;
}
