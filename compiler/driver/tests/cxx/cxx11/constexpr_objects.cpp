// constexpr objects and literal classes: constants of plain classes read member by member,
// constexpr constructors and member functions evaluated on temporaries, and constexpr arrays.
struct Range {
    int low, high;
    constexpr Range(int l, int h) : low(l), high(h) {}
    constexpr int width() const { return high - low; }
    constexpr bool contains(int v) const { return v >= low && v < high; }
};

struct Plain {
    int a;
    int b[3];
};

constexpr Plain table = {4, {1, 2, 3}};
constexpr int primes[5] = {2, 3, 5, 7, 11};
constexpr int sumPrimes(int n) { return n == 0 ? 0 : primes[n - 1] + sumPrimes(n - 1); }

static_assert(Range(3, 10).width() == 7, "width");
static_assert(Range(0, 4).contains(3) && !Range(0, 4).contains(4), "contains");
static_assert(table.a + table.b[2] == 7, "plain");
static_assert(sumPrimes(5) == 28, "primes");

const Range digits(0, 10);

int main() {
    char buffer[Range(2, 7).width()];
    if (sizeof(buffer) != 5)
        return 1;
    int inside = 0;
    for (int v = -3; v < 15; ++v)
        inside += digits.contains(v);
    if (inside != 10)
        return 2;
    if (table.b[1] != 2 || primes[4] != 11)
        return 3;
    int local[sumPrimes(3)];
    return sizeof(local) == 10 * sizeof(int) ? 0 : 4;
}
