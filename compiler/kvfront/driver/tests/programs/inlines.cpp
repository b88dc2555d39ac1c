// Inline functions whose calls are expanded and calls that stay calls, with debug records of
// classes, enumerations and typedefs.
inline int square(int x) { return x * x; }
inline int clampTo(int v, int low, int high) {
    if (v < low)
        return low;
    if (v > high)
        return high;
    return v;
}
// The old value is read through p before the store, so the caller's variable itself changes:
// main's a goes from 3 to 7, and the later tests rely on that 7.
inline void bump(int *p, int by) {
    int before = *p;
    *p = before + by;
}
// The long literal makes the multiplication itself happen in long, after s is converted.
inline long widen(short s) { return s * 2L; }
// A bound below 1 skips the loop and gives 0; sumTo(4) adds 1, 2, 3 and 4 to give 10.
inline int sumTo(int n) {
    int total = 0;
    for (int i = 1; i <= n; i++)
        total += i;
    return total;
}

// An enumerator without a value is one more than its predecessor, so red is 0 and blue is 4.
enum Color { red, green = 3, blue };
typedef unsigned int Count;

struct Point {
    int x, y;
    int manhattan() { return (x < 0 ? -x : x) + (y < 0 ? -y : y); }
};

struct Pair {
    int first, second;
};
inline Pair makePair(int a, int b) {
    Pair p;
    p.first = a;
    p.second = b;
    return p;
}
// The parameter is a copy, so the exchange leaves the caller's object alone. The check on
// pair.first * 10 + other.first depends on this: 1 * 10 + 2 is 12.
inline Pair swapped(Pair p) {
    int keep = p.first;
    p.first = p.second;
    p.second = keep;
    return p;
}
inline int store(int *where, int v) {
    int local = v;
    int *through = &local;
    *where = *through;
    return local;
}

int check(int value, int expected) { return value == expected ? 0 : 1; }

int main() {
    // Each failed check adds 1, so the exit status is the number of failures and 0 means success.
    int failures = 0;
    int a = 3;
    failures += check(square(a), 9);
    failures += check(square(a + 1) + square(2), 20);
    failures += check(clampTo(15, 0, 10), 10);
    failures += check(clampTo(-5, 0, 10), 0);
    failures += check(clampTo(a, 0, 10), 3);
    bump(&a, 4);
    failures += check(a, 7);
    failures += check(static_cast<int>(widen(21)), 42);
    failures += check(sumTo(4), 10);
    int b = 0;
    if (a > 5 && square(b) == 0)
        b = 1;
    failures += check(b, 1);
    // The condition calls square afresh on each pass: 7 gives 49 and continues, 8 gives 64 and
    // stops.
    while (square(b) < 50)
        b = b + 1;
    failures += check(b, 8);
    Point p = {-2, 5};
    failures += check(p.manhattan(), 7);
    Color c = blue;
    Count n = 2;
    failures += check(c + static_cast<int>(n), 6);
    Pair pair = makePair(1, 2);
    Pair other = swapped(pair);
    failures += check(pair.first * 10 + other.first, 12);
    failures += check(swapped(makePair(5, 6)).first, 6);
    int slot = 0;
    failures += check(store(&slot, 9) + slot, 18);
    // Taking the address needs a callable body for square, even where its direct calls are
    // expanded.
    int (*f)(int) = square;
    failures += check(f(6), 36);
    return failures;
}
