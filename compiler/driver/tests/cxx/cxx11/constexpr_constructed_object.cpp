// A constexpr object built by a constexpr constructor from arguments is a constant: its members
// and member functions are read where a constant is required, also in the copies made of it
// and in one a converting constructor makes.
struct Range {
    int low, high;
    constexpr Range(int l, int h) : low(l), high(h) {}
    constexpr Range(int width) : low(0), high(width) {}
    constexpr int width() const { return high - low; }
};

constexpr Range digits(0, 10);
constexpr Range letters = Range(10, 36);
constexpr Range again = digits;
constexpr Range converted = 7;

static_assert(digits.width() == 10, "a constructed constant");
static_assert(letters.low == 10 && letters.width() == 26, "a copied constant");
static_assert(again.high == 10 && again.width() == 10, "a copy of a named constant");
static_assert(converted.low == 0 && converted.width() == 7, "a converted constant");

int main() {
    char buffer[digits.width()];
    return sizeof(buffer) == 10 && letters.high == 36 ? 0 : 1;
}
